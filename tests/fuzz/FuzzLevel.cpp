// Level files: any text is read into level data or refused with one error line.
#include "FuzzSupport.h"
#include "play/LevelFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace snip;
    fuzz::App();
    LevelLoad load = LevelFile::Parse(fuzz::Text(data, size), "<fuzz>");
    (void)load;
    return 0;
}

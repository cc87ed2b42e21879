// Input scripts: any text is parsed or refused with a message; what is taken plays
// through a few frames' worth of input without undefined behaviour.
#include <stdexcept>

#include "FuzzSupport.h"
#include "engine/app/InputScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace snip;
    try {
        InputScript script = InputScript::Parse(fuzz::Text(data, size), "<fuzz>");
        InputState in;
        for (int frame : {1, 2, 60, 61, 1000}) script.Apply(in, frame);
        (void)script.EndTime();
        InputScript::Parse(script.ToText(), "<again>");  // its text form reads back
    } catch (const std::runtime_error&) {
    }
    return 0;
}

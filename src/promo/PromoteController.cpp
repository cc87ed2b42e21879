#include "promo/PromoteController.h"


namespace snip {

const Promote* PromoteController::GetPromote(PromoteType type) {
    PromoteController* c = instance.get();
    if (!c) return nullptr;
    for (const Promote& p : c->promotes)
        if (p.type == type) return &p;
    return nullptr;
}

void PromoteController::Awake() { instance = this; }

void PromoteController::OnDestroy() {
    if (instance == this) instance = nullptr;
}

}  // namespace snip

/*
 * Holds the one process-wide CancelHooks, created empty on first use.
 */
#include "common/ui/cancel.h"

namespace duvo::ui {

CancelHooks &cancelHooks() {
    static CancelHooks h;
    return h;
}

}  // namespace duvo::ui

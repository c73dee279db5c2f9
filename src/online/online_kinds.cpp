#include "online/online_kinds.h"

namespace voltea {

void registerOnlineKinds(KindRegistry&) {}

}  // namespace voltea

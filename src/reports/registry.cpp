#include "reports/registry.h"

namespace reports {

void registerAll() {}

} // namespace reports

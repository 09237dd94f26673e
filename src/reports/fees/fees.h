#pragma once
// What the fee reports ("수가현황") share.

#include "framework/reportunit.h"

namespace reports {

// "자기수가만" of the fee dialogs (수가사용, 등록수가): the option and the dialogs' default.
const framework::DialogOption& ownFeesOption();

} // namespace reports

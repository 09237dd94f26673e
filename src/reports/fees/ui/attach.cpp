#include "reports/fees/ui/attach.h"

#include "framework/reportunit.h"
#include "reports/fees/ui/FrmQ21.h"
#include "reports/fees/ui/FrmQ22.h"
#include "reports/fees/ui/FrmUndo.h"

namespace reports {

void attachFeeWindows() {
    framework::attachWindows(21, showFrmQ21);
    framework::attachWindows(22, showFrmQ22);
    framework::attachWindows(26, confirmConversion);
    framework::attachCommand(26, {QStringLiteral("사용수가변환 되돌리기"),
                                  QStringLiteral("사용수가변환 한 번의 파일을 그 백업에서 바뀌기 전으로 되돌립니다"),
                                  showFrmUndo});
}

} // namespace reports

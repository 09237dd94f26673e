#include "framework/generators.h"

namespace framework {

QString failureOf(const std::function<void()>& work) {
    try {
        work();
    } catch (const db::DbError& e) {
        return e.message();
    } catch (const grid::GridError& e) {
        return e.message();
    } catch (const core::ConfigError& e) {
        return e.message();
    } catch (const std::exception& e) {
        return QStringLiteral("작업 중에 오류가 났습니다: %1").arg(QString::fromLocal8Bit(e.what()));
    }
    return {};
}

} // namespace framework

#include "app/helpparts.h"

namespace app {

QString helpIntro() {
    return QStringLiteral(
        "marvane-stats — 의원 통계와 보고서\n"
        "\n"
        "진료 프로그램의 진료과 자료를 읽어 환자, 검사, 수가, 진료, 수입, 청구 보고서를 표와 그래프로 보여 주고,\n"
        "보고서와 서식(챠트, 검사결과지, 청구서)을 인쇄하거나 CSV, PDF, Excel 파일로 내보냅니다. 진료 프로그램의\n"
        "Access 파일은 읽기만 하고, 자료를 고치는 것은 사용수가변환(보고서 26) 하나뿐입니다.\n"
        "\n"
        "옵션 없이 실행하면 창을 엽니다. 의원 폴더(setup.mdb 가 있는 폴더)는 처음에 한 번 묻고 기억합니다.\n"
        "--run 이나 --batch 를 주면 창 없이 보고서를 만들어 파일로 씁니다. CSV 로 내보내는 실행은 marvane-stats\n"
        "가 스스로 하고, 창과 그 밖의 실행은 같은 폴더의 전체 프로그램 marvane-stats-window 가 맡습니다\n"
        "(marvane-stats 가 시작하며, 옵션은 같습니다).\n"
        "\n");
}

QString helpClosing() {
    return QStringLiteral(
        "--help 는 이 도움말을, --version 은 프로그램 이름과 버전을 보여 줍니다.\n"
        "\n"
        "예:\n"
        "  창을 엽니다 (처음이면 의원 폴더를 묻습니다):\n"
        "    marvane-stats\n"
        "  3월의 진료비수입을 Excel 파일로 씁니다:\n"
        "    marvane-stats --app-dir /srv/marvane/의원 --run 41 --from 2026-03-01 --to 2026-03-31 --export 수입.xlsx\n"
        "  3월 9일과 10일의 환자 챠트를 PDF 로 씁니다:\n"
        "    marvane-stats --app-dir /srv/marvane/의원 --run 11 --from 2026-03-09 --to 2026-03-10 --export 챠트.pdf\n"
        "  지난달의 월말 청구 묶음을 /srv/marvane/월말 에 만듭니다:\n"
        "    marvane-stats --app-dir /srv/marvane/의원 --batch /usr/share/marvane/docs/month-end-claims.batch \\\n"
        "        --out /srv/marvane/월말\n"
        "\n"
        "파일:\n"
        "  ~/.config/Marvane/marvane-stats.conf\n"
        "      사용자의 설정: 고른 의원 폴더, 주민번호 전체 보기, 프린터설정에서 고른 프린터\n"
        "  ~/.cache/marvane-stats/jet\n"
        "      진료 프로그램의 Access 파일을 읽은 사본 (사용자마다 따로; 지워도 다시 만듭니다)\n"
        "  의원 폴더의 log/access-연도.csv\n"
        "      접근 기록 (쓸 수 없으면 ~/.local/share/Marvane/marvane-stats/log/access-연도.csv)\n"
        "  의원 폴더의 ini/drives.ini\n"
        "      드라이브 표: 진료 프로그램의 드라이브를 이 컴퓨터의 폴더로 옮깁니다\n"
        "  /usr/share/marvane/docs/guide.md\n"
        "      사용 설명서 (창의 도움말 → 사용 설명서)\n"
        "  /usr/share/marvane/docs/month-end-claims.batch\n"
        "      월말 청구 묶음 (보고서 51~56, 의원 전체)\n");
}

} // namespace app

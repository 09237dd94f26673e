#include "people.h"

namespace demo {

namespace {

std::vector<QString> words(const char* text) {
    std::vector<QString> out;
    for (const QString& w : QString::fromUtf8(text).split(u' ', Qt::SkipEmptyParts))
        out.push_back(w);
    return out;
}

} // namespace

QString surname(Rng& r) {
    // Family names with their shares per thousand, as the census counts them.
    static const std::vector<std::pair<QString, int>> names = [] {
        std::vector<std::pair<QString, int>> out;
        const char* table = "김 215 이 147 박 84 최 47 정 44 강 23 조 21 윤 21 장 20 임 17 한 15 오 15 서 15 신 15 "
                            "권 14 황 14 안 13 송 13 류 12 전 11 홍 11 고 9 문 9 양 9 손 9 배 8 백 8 허 6 유 6 "
                            "남 6 심 5 노 4 하 5 곽 4 성 4 차 4 주 4 우 4 구 4 민 3 진 3 나 3 지 3 엄 3 채 3 "
                            "원 3 천 2 방 2 공 2 현 2 함 2 변 2 염 2 여 2 추 1 도 1 소 1 석 1 선 1 설 1 마 1 "
                            "길 1 연 1 위 1 표 1 명 1 기 1 반 1 왕 1 금 1 옥 1 육 1 인 1 맹 1 탁 1 국 1 "
                            "남궁 1 황보 1 제갈 1";
        const std::vector<QString> w = words(table);
        for (size_t i = 0; i + 1 < w.size(); i += 2)
            out.push_back({w[i], w[i + 1].toInt()});
        return out;
    }();
    static const std::vector<int> weights = [] {
        std::vector<int> out;
        for (const auto& n : names)
            out.push_back(n.second);
        return out;
    }();
    return names[size_t(r.weighted(weights))].first;
}

QString givenName(Rng& r, int year, bool female) {
    // The names given most in each generation.
    static const std::vector<QString> male[6] = {
        words("영수 영호 상철 정수 종수 광수 영식 병철 용수 만수 춘식 성수 기철 재호 동식 영길 판석 순철"),
        words("영철 영수 성호 정호 영진 상호 종호 성수 명수 광호 재석 병수 정식 경수 용철 태식 진수 창호"),
        words("성호 정훈 성진 상훈 재성 진호 준호 동현 재훈 태호 병훈 정민 현철 상욱 성훈 종민 용석 승철"),
        words("지훈 현우 동현 성민 준영 민수 승현 준혁 상현 지호 민호 재현 우진 현준 성훈 정우 태훈 민석"),
        words("민준 현우 준호 지훈 승민 민재 준서 건우 도현 성현 지환 우진 승우 재원 민규 준혁 동건 시우"),
        words("민준 서준 도윤 예준 시우 하준 주원 지호 이준 준우 은우 유준 선우 건우 우진 이안 지안 로운 시윤 도현"),
    };
    static const std::vector<QString> femaleNames[6] = {
        words("순자 영자 정자 말순 옥순 영숙 정숙 순희 명숙 경자 춘자 옥자 분순 순례 금순 복순 점순 귀녀"),
        words("영숙 정숙 영희 순희 미숙 경숙 명숙 혜숙 영순 정희 경자 미자 옥희 숙자 춘희 은숙 영미 정순"),
        words("미경 미숙 경희 은주 미영 현주 정희 은정 미정 선영 혜경 지영 현숙 영미 수경 윤정 은희 경아"),
        words("지은 수진 지영 혜진 은지 지혜 민지 수연 유진 소영 정은 예진 하나 보람 다은 미란 은영 지현"),
        words("서연 민지 수빈 지원 유진 예은 지민 서현 하은 채원 예린 수아 지수 다인 나연 은서 가은 윤지"),
        words("서연 서윤 지우 하윤 하은 민서 지유 윤서 채원 수아 지아 서아 아린 이서 시아 아윤 하린 소율"),
    };
    const int g = year < 1950 ? 0 : year < 1965 ? 1 : year < 1980 ? 2 : year < 1995 ? 3 : year < 2008 ? 4 : 5;
    return r.pick(female ? femaleNames[g] : male[g]);
}

QString foreignName(Rng& r, bool female) {
    // Vietnamese (family name, 티 or a man's middle name, given name), Chinese (family and given
    // name) and a few other residents' names.
    static const std::vector<QString> vietFamily = words("응우옌 쩐 레 팜 호앙 부이 도 보 당 응오");
    static const std::vector<QString> vietMiddle = words("반 반 반 꾸옥 흐우");
    static const std::vector<QString> vietWomen = words("흐엉 투 란 하 마이 탄 린 짱 응옥 프엉 호아 후에 안");
    static const std::vector<QString> vietMen = words("남 훙 민 뚜언 롱 하이 꽝 중 선 뚜안 띠엔");
    static const std::vector<QString> chinaFamily = words("왕 리 장 류 천 자오 양 황 저우 우 쑨 마");
    static const std::vector<QString> chinaWomen = words("나 팡 징 메이 옌 리리 샤오훙 루 잉 쉐");
    static const std::vector<QString> chinaMen = words("웨이 레이 하오 강 룽 밍 쥔 펑 타오 보");
    static const std::vector<QString> othersWomen =
        words("마리아산토스 로살린다크루즈 이리나페트로바 굴나라카리모바 나랑게렐 아나스타샤쿠즈네초바");
    static const std::vector<QString> othersMen =
        words("바트바야르 압두라흐몬 알렉산드르이바노프 호세레예스 세르게이스미르노프 아지즈토시포프");
    const int kind = r.range(1, 100);
    if (kind <= 50) {
        const QString viet = female ? QStringLiteral("티") + r.pick(vietWomen) : r.pick(vietMiddle) + r.pick(vietMen);
        return r.pick(vietFamily) + viet;
    }
    if (kind <= 85) return r.pick(chinaFamily) + r.pick(female ? chinaWomen : chinaMen);
    return r.pick(female ? othersWomen : othersMen);
}

QString registrationNumber(Rng& r, const QDate& birth, bool female, bool foreign) {
    const int c = (birth.year() >= 2000 ? 3 : 1) + (female ? 1 : 0) + (foreign ? 4 : 0);
    QString n = QStringLiteral("%1%2%3%4")
                    .arg(birth.year() % 100, 2, 10, QChar(u'0'))
                    .arg(birth.month(), 2, 10, QChar(u'0'))
                    .arg(birth.day(), 2, 10, QChar(u'0'))
                    .arg(c);
    if (birth >= QDate(2020, 10, 5)) {
        // Numbers given since October 2020 end in six random digits.
        n += QStringLiteral("%1").arg(r.range(0, 999999), 6, 10, QChar(u'0'));
        return n;
    }
    // The birth registration office, a serial of the day and the check digit.
    n += QStringLiteral("%1%2%3")
             .arg(foreign ? r.range(10, 25) : r.range(0, 95), 2, 10, QChar(u'0'))
             .arg(r.range(0, 99), 2, 10, QChar(u'0'))
             .arg(r.range(1, 6));
    static const int weights[12] = {2, 3, 4, 5, 6, 7, 8, 9, 2, 3, 4, 5};
    int sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += (n[i].unicode() - u'0') * weights[i];
    const int check = ((foreign ? 13 : 11) - sum % 11) % 10;
    return n + QString::number(check);
}

const std::vector<District>& districts() {
    static const std::vector<District> d = {
        {u"서울특별시 강남구"_qs, words("테헤란로 언주로 논현로 도곡로 역삼로 선릉로 삼성로 봉은사로 학동로 개포로"),
         words("06130 06141 06151 06164 06178 06193 06211 06220 06232 06247 06265 06281 06295 06302 06321 06035 "
               "06071 06097"),
         words("역삼동 대치동 삼성동 도곡동 개포동 논현동"), words("135080 135280 135090 135270 135240 135010"),
         u"02"_qs, words("3452 3453 501 538 553 556 557 562 567 568 2051 2058"), u"31100"_qs, u"11110"_qs, 30},
        {u"서울특별시 서초구"_qs, words("서초대로 반포대로 강남대로 방배로 사평대로 효령로 서운로"),
         words("06511 06536 06553 06575 06593 06611 06634 06651 06677 06698 06721 06743 06767 06792"),
         words("서초동 반포동 방배동 잠원동 양재동"), words("137070 137040 137060 137030 137130"), u"02"_qs,
         words("532 533 521 522 584 587 591 594 3476 3481"), u"31400"_qs, u"11130"_qs, 18},
        {u"서울특별시 송파구"_qs, words("올림픽로 송파대로 백제고분로 양재대로 오금로 석촌호수로 위례성대로"),
         words("05502 05510 05544 05551 05575 05609 05641 05659 05677 05702 05734 05755 05788 05807 05836"),
         words("잠실동 송파동 가락동 문정동 방이동"), words("138220 138170 138160 138200 138050"), u"02"_qs,
         words("412 414 415 418 420 423 424 425 2202 2203 3431"), u"31200"_qs, u"11140"_qs, 16},
        {u"서울특별시 강동구"_qs, words("천호대로 양재대로 성내로 고덕로 상암로"),
         words("05233 05257 05279 05305 05327 05356 05385"), words("천호동 성내동 고덕동 명일동"),
         words("134020 134030 134080 134070"), u"02"_qs, words("426 427 428 429 441 442 471 475 477 478"), u"31500"_qs,
         u"11150"_qs, 6},
        {u"경기도 성남시 분당구"_qs, words("판교역로 분당로 정자일로 불정로 황새울로 내정로 미금로 성남대로"),
         words("13487 13494 13512 13529 13557 13572 13591 13605 13618 13631"),
         words("수내동 서현동 야탑동 정자동 금곡동"), words("463020 463050 463070 463010 463805"), u"031"_qs,
         words("701 702 703 704 705 706 707 708 711 712 713 714 715 716 717 718 719"), u"31300"_qs, u"12110"_qs, 12},
        {u"인천광역시 남동구"_qs, words("인주대로 예술로 구월로 남동대로"), words("21556 21565 21598 21629"),
         words("구월동 논현동"), words("405220 405820"), u"032"_qs,
         words("421 422 423 424 425 427 428 429 433 434 435 436 437 438 439"), QString(), u"13110"_qs, 2},
        {u"부산광역시 해운대구"_qs, words("센텀중앙로 해운대로 좌동순환로"), words("48058 48059 48094 48120"),
         words("우동 중동 좌동"), words("612020 612030 612040"), u"051"_qs,
         words("701 702 703 731 740 741 742 743 744 745 746 747 748 749"), QString(), u"14110"_qs, 1},
        {u"대구광역시 수성구"_qs, words("달구벌대로 동대구로 범어로"), words("42020 42087 42110 42188"),
         words("범어동 만촌동"), words("706010 706020"), u"053"_qs,
         words("741 742 743 744 745 746 747 748 749 751 752 753 754 755 756 757 758 759"), QString(), u"15110"_qs, 1},
    };
    return d;
}

Address address(Rng& r, bool old, bool local) {
    const auto& all = districts();
    std::vector<int> weights;
    for (const District& d : all)
        weights.push_back(local && d.aidOffice.isEmpty() ? 0 : d.weight);
    const District& d = all[size_t(r.weighted(weights))];
    Address a;
    a.district = &d;
    // Flats (동 and 호), houses of flats (호) and houses.
    const int kind = r.range(1, 100);
    if (old) {
        const int k = r.range(0, int(d.dongs.size()) - 1);
        const QString post = d.oldPosts[size_t(k)];
        // The suite kept old post codes as six digits; some were typed with their dash.
        a.post = r.chance(40) ? post.left(3) + u'-' + post.mid(3) : post;
        a.addr1 = QStringLiteral("%1 %2 %3").arg(d.city, d.dongs[size_t(k)]).arg(r.range(1, 999));
        if (r.chance(30)) a.addr1 += QStringLiteral("-%1").arg(r.range(1, 40));
    } else {
        // Each road has post codes of its own (road i: the codes i, i + roads, ... of the list).
        const int road = r.range(0, int(d.roads.size()) - 1);
        std::vector<QString> codes;
        for (size_t k = size_t(road); k < d.posts.size(); k += d.roads.size())
            codes.push_back(d.posts[k]);
        a.post = codes.empty() ? d.posts[size_t(road) % d.posts.size()] : r.pick(codes);
        a.addr1 =
            QStringLiteral("%1 %2 %3").arg(d.city, d.roads[size_t(road)]).arg(r.range(1, 120) * (r.chance(60) ? 2 : 1));
        if (r.chance(8)) a.addr1 += QStringLiteral("-%1").arg(r.range(1, 30));
    }
    if (kind <= 62)
        a.addr2 = QStringLiteral("%1동 %2호").arg(r.range(101, 118)).arg(r.range(1, 25) * 100 + r.range(1, 6));
    else if (kind <= 85)
        a.addr2 = QStringLiteral("%1호").arg(r.range(1, 5) * 100 + r.range(1, 4));
    else if (kind <= 92)
        a.addr2 = QStringLiteral("%1층").arg(r.range(2, 4));
    return a;
}

QString mobilePhone(Rng& r) {
    return QStringLiteral("010-%1-%2").arg(r.range(2000, 9999)).arg(r.range(0, 9999), 4, 10, QChar(u'0'));
}

QString landline(Rng& r, const District& d) {
    const QString exchange = r.pick(d.exchanges);
    // Three-digit exchanges take a fourth digit in Seoul's newer numbers; the rest as they are.
    const QString middle = exchange.size() == 3 && d.areaCode == QLatin1String("02") && r.chance(30)
                               ? exchange + QString::number(r.range(0, 9))
                               : exchange;
    return QStringLiteral("%1-%2-%3").arg(d.areaCode, middle).arg(r.range(0, 9999), 4, 10, QChar(u'0'));
}

} // namespace demo

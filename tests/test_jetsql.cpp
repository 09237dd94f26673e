// The Jet dialect: every query text the reports use must translate and run against the demo
// clinic's schema, and the dialect's operators must mean what they mean in Jet.

#include "core/database/database.h"
#include "core/database/jetfunctions.h"
#include "core/database/jetsql.h"
#include "testsupport.h"

#include <gtest/gtest.h>

using namespace db;

namespace {

// Joins the test clinic folder and a relative path with a single '/'. For example, "setup.mdb"
// becomes "<clinic>/setup.mdb", so rel must not start with a slash.
QString clinicFile(const QString& rel) {
    return testClinic() + u'/' + rel;
}

// One report query: the file it runs against and its Jet text. EveryTextTranslatesAndRuns opens
// the file again for each case, so no case depends on an earlier one.
struct QueryCase {
    const char* database; // relative to the clinic folder
    // The Jet text as a report would give it. It is only translated when OpenRecordset receives
    // it.
    QString sql;
};

// Builds an age-range fragment in Jet. The first six characters of id are read as a yymmdd number,
// and base adds the century to give yyyymmdd. That is subtracted from the date t, and the result
// is divided by 10000. For example, t 20261212, base 19000000 and id 800101… give (20261212 -
// 19800101) / 10000 = 46.1111, which OperatorsAndFunctions also checks. Because / is real
// division, an age of 30.5 fails hi 30. The fragment starts with " and", so it must follow a
// condition.
QString ageTest(const QString& t, const QString& base, int lo, int hi) {
    return QStringLiteral(" and (") + t + QStringLiteral(" - (") + base +
           QStringLiteral(" + val(mid(id,1,6)))) / 10000 >= ") + QString::number(lo) + QStringLiteral(" and (") + t +
           QStringLiteral(" - (") + base + QStringLiteral(" + val(mid(id,1,6)))) / 10000 <= ") + QString::number(hi);
}

// Returns the literal cases first, then the generated ones, appended in this order: eighteen
// fee-usage texts (nine mark filters, each with and without the join), one claim-sum text, one
// vaccination text and four age texts.
std::vector<QueryCase> reportQueries() {
    // All paths are relative to the clinic folder. Several cases share one file, such as month or
    // list.
    const char* setup = "setup.mdb";
    const char* medi = "drive_c/Clinic/Master/Medi.mdb";
    const char* select = "drive_c/Clinic/Master/select.mdb";
    const char* routine = "drive_c/Clinic/Master/routine.mdb";
    const char* person = "drive_c/Clinic/Data/PERSON.mdb";
    const char* list = "drive_c/Clinic/Data/YEAR/list2026.mdb";
    const char* month = "drive_c/Clinic/Data/MONTH/slip2603.mdb";
    // askm and claim name files with the same name in different folders (ASKMONTH and CLAIM), so
    // they are two databases.
    const char* askm = "drive_c/Clinic/Data/ASKMONTH/ask2603.mdb";
    const char* claim = "drive_c/Clinic/Data/CLAIM/ask2603.mdb";
    const char* history = "drive_c/Clinic/Data/history.mdb";
    const char* reserve = "drive_c/Clinic/Data/reserve.mdb";
    const char* stock = "drive_c/Clinic/Data/stock.mdb";
    const char* lab = "drive_c/Clinic/Data/lab.mdb";
    const char* labetc = "drive_c/Clinic/Data/labetc.mdb";
    const char* vac = "drive_c/Clinic/Data/vaccine.mdb";
    const char* obstet = "drive_c/Clinic/Data/obstet.mdb";

    // The texts keep their irregular spacing as they stand. Examples are '20260310'order with no
    // blank, doubled blanks before from, and "order by  johap". The translator must accept each
    // one. "\\" in C++ is Jet's integer division, & is concatenation, and like patterns use Jet's
    // * wildcard.
    std::
        vector<QueryCase>
            q =
                {
                    {setup, u"select * from setup where code <= 500 order by code"_qs},
                    {medi, u"select * from medi where code >= 'zx1' and code <= 'zx999' order by code"_qs},
                    // patient chart list
                    {list,
                     u"select code, nm, min(ymd) as [minymd], max(ymd) as [maxymd], count(code) as cntcode from list where ymd >= '20260101' and ymd <= '20261231' and sw1 = 9 and code = '100001' and gb1 = 0 and tn1 = 4 and gb3 = 1 and gb5 = 2 group by [code], [nm] order by [code] asc"_qs},
                    // chart printout
                    {history, u"select * from history where code = '100001' order by [ymd] asc, [no] asc"_qs},
                    {month, u"select * from dis where [code] = '100001' order by [sw] asc"_qs},
                    {month,
                     u"select * from slip where [code] = '100001' and [ymd] between '20260301' and '20260331' order by [ymd] asc, [no] asc"_qs},
                    {month,
                     u"select * from present where [code] = '100001' and [ymd] between '20260301' and '20260331' order by [ymd] asc"_qs},
                    {labetc,
                     u"select * from labetc where [code] = '100001' and [ymd] = '20260310' order by [sw] asc"_qs},
                    {labetc,
                     u"select * from labetc where [code] = '100001' and [ymd] = '20260310' and [sw] = '기' order by [sw] asc"_qs},
                    {labetc,
                     u"select * from labetc where [code] = '100001' and [ymd] = '20260310' and ([sw] = '좌' or [sw] = '우') order by [sw] asc"_qs},
                    {lab,
                     u"select * from lab_list where [chtno] = '100001' and [ymd] = '20260310'order by [g] asc, [no] asc"_qs},
                    // lab results
                    {lab,
                     u"select chtno, chtnm, min(ymd) as minymd, max(ymd) as maxymd from lab_list where ymd >= '20260101' and ymd <= '20261231' and [chtno] = '100001' group by chtno, chtnm order by [chtno] asc"_qs},
                    {lab,
                     u"select * from lab_list where chtno = '100001' and ymd >= '20260101' and ymd <= '20261231' order by ymd asc, g asc, h desc, [no] asc"_qs},
                    // DM selection
                    {person,
                     u"select code, nm, tel, post, addr1, addr2 from person where post = '135080' order by post"_qs},
                    {person,
                     u"select code, nm, tel, post, addr1, addr2 from person where post >= '135000' and post <= '139999' order by post"_qs},
                    {person,
                     u"select code, nm, tel, post, addr1, addr2 from person where mid(id,3,4) = '0315' order by id"_qs},
                    {person,
                     u"select code, nm, tel, post, addr1, addr2 from person where mid(id,3,4) >= '0101' and mid(id,3,4) <= '1231' order by id"_qs},
                    {reserve, u"select code from reserve where ymd = '20261215' order by ymd"_qs},
                    {reserve,
                     u"select code from reserve where ymd >= '20261201' and ymd <= '20261231' order by ymd"_qs},
                    {vac, u"select * from vac_list order by code"_qs},
                    {person,
                     u"select * from person where cstr(19 + (val(mid(id,7,1)) \\ 3)) & id >= '20210101' and cstr(19 + (val(mid(id,7,1)) \\ 3)) & id <= '20261231' order by code"_qs},
                    {askm,
                     u"select distinct code from ask_nae where (ymd >= '20260301' and ymd <= '20260331') and (mcode = 'AA154' or mcode = 'B1010')"_qs},
                    {askm,
                     u"select distinct code from dis where (dday >= '20260301' and dday <= '20260331') and (dcode = 'J00' or dcode = 'I10')"_qs},
                    // registered fee items and the fee dialog
                    {medi, u"select * from medi"_qs},
                    {medi, u"select * from medi where (br1 = 1 or br1 = 12) and (br5 = 1)"_qs},
                    {medi, u"select code, nme5 from medi order by code"_qs},
                    {medi, u"select code, nme5 from medi where br1 = 0 or br1 = 1 order by code"_qs},
                    {medi, u"select code, nme5 from medi where br1 = 12 order by code"_qs},
                    {medi, u"select code, nme5 from medi where br5 = 1 or br5 = 2 order by code"_qs},
                    {medi, u"select code, nme5 from medi where br5 = -1 order by code"_qs},
                    {select, u"select code, nm, gp from medi where gp <> '*' order by code"_qs},
                    // monthly fee usage and stock
                    {askm,
                     u"select mcode, ycode, mem, sum(ask_nae.tot*day) as stot, sum(price) as sprice  from ask_nae where trim(mcode) <> '' and hang >= '01' and hang <= '99' and code = '100001' group by mcode, ycode, mem order by mcode"_qs},
                    {askm,
                     u"select mcode, ycode, mem, sum(ask_nae.tot*day) as stot, sum(price) as sprice  from ask_nae, ask_head where trim(mcode) <> '' and hang >= '01' and hang <= '99' and ask_nae.code = '100001' and ask_nae.code = ask_head.code and ask_nae.ymd = ask_head.ymd and nae_bun = 5 group by mcode, ycode, mem order by mcode"_qs},
                    {stock,
                     u"select [mcode], [hcode], sum(cnt + hal) as [icnt], sum(muse + ause) as [ucnt] from stocklist where [mcode] <> '' group by [mcode], [hcode]"_qs},
                    // selected data and fee conversion
                    {select, u"select * from past where gp <> '*' order by gp asc, code asc"_qs},
                    {select, u"select * from pre where gp <> '*' order by gp asc, code asc"_qs},
                    {routine, u"select * from slip order by key asc"_qs},
                    {month,
                     u"select * from slip where ymd >= '20260301' and ymd <= '20260331' and code = '100001' and gb1 = 0 and gb2 = 4 and gb3 = 1"_qs},
                    // per-patient treatment
                    {list,
                     u"select [code], nm, gb2, min(ymd) as [minymd], max(ymd) as [maxymd], count(code) as [cntnw], sum(totprice) as [totp], sum(cprice) as [cp], sum(bprice) as [bp], sum(sprice) as [sp] from list where [ymd] >= '20260101' and ymd <= '20261231' and [code] = '100001' and [gb1] = 0 and [tn1] = 3 and [gb3] = 1 and [gb5] = 1 group by [code], nm, gb2 order by [code] asc"_qs},
                    // registered patients
                    {list,
                     u"select ymd from list where code = '100001' and ymd >= '20250101' and ymd <= '20261231' and sw1 = 9 and (tn1 = 1 or tn1 = 2 or tn1 = 3 or tn1 = 7 or tn1 = 8 or tn1 = 11 or tn1 = 13 or tn1 = 15) order by ymd desc"_qs},
                    // deliveries
                    {obstet,
                     u"select * from prgdata where edc >= '20260101' and edc <= '20261231' and chartno = '100001' order by edc,chartno"_qs},
                    {obstet,
                     u"select * from dvnote where wrdate >= '20260101' and wrdate <= '20261231' and chartno = '100001' order by chartno, wrdate, rowid"_qs},
                    // income
                    {list, u"select * from list where ymd >= '20261201' and ymd <= '20261231' and code = '100001' and gb1 = 0 and tn1 = 4 and gb3 = 1 and gb5 = 2 and tn4 <> 1 and (totprice > 0  or mprice > 0 or hprice <> 0 or iprice > 0 or sprice > 0) order by ymd"_qs},
                    {list,
                     u"select ymd, gb1, count(key) as cnt, sum(totprice) as totp,  sum(cprice) as cp, sum(bprice) as bp, sum(sprice) as sp  from list where  ymd >= '20260301' and ymd <= '20260331' and (totprice > 0  or cprice > 0 or bprice > 0 or sprice > 0 ) and gb5 = 2 and tn4 <> 1 group by ymd, gb1"_qs},
                    {list,
                     u"select ymd, gb1, count(key) as cnt, sum(totprice) as totp,  sum(cprice) as cp, sum(bprice) as bp, sum(sprice) as sp  from list where  ymd >= '202601' and ymd <= '202631' and (totprice > 0  or cprice > 0 or bprice > 0 or sprice > 0 ) group by ymd, gb1"_qs},
                    {list,
                     u"select code, sum(mprice) as smpr, sum(iprice) as sipr, sum(hprice) as shpr, sum(dc) as sdpr, max(ymd) as lastdate from list where ymd >= '20260101' and ymd <= '20261231' and (mprice > 0 or iprice > 0) and code = '100001' group by code"_qs},
                    // claims
                    {claim,
                     u"select [johap_bun], [yulyek], count(key) as [cnt], sum(tot) as [totp], sum(cho) as [cp], sum(bu) as [bp], sum(jang) as [jp], sum(tn5) as [totn] from ask_head where johap_bun > 9 group by [johap_bun], [yulyek] order by [johap_bun] asc"_qs},
                    {claim,
                     u"select johap_bun, yulyek, count(key) as cnt, sum(tot) as totp from ask_head  where (johap_bun = 17 or johap_bun = 27)  and (yulyek = 1 or yulyek = 21 or yulyek = 22 or yulyek = 3) group by johap_bun, yulyek order by johap_bun, yulyek"_qs},
                    {claim,
                     u"select johap, yulyek, count(key) as cnt, sum(tn5) as cntn, sum(tot) as totp, sum(cho) as cp, sum(bu) as bp, sum(jang) as jp from ask_head  group by johap, yulyek order by johap, yulyek"_qs},
                    {claim,
                     u"select johap, yulyek, count(key) as cnt, sum(tn5) as cntn, sum(tot) as totp, sum(cho) as cp, sum(bu) as bp, sum(jang) as jp from ask_head  where johap_bun >= 30 and  johap_bun <= 39 group by johap, yulyek order by johap, yulyek"_qs},
                    {claim,
                     u"select johap, jong, count(key) as cntp, sum(tn5) as cnts, sum(tn4) as cnty, sum(tot) as totp, sum(cho) as cp, sum(bu) as bp, sum(jang) as jp from ask_head where johap_bun >= 30 and johap_bun <= 39 group by johap, jong order by  johap desc"_qs},
                    {claim,
                     u"select * from ask_head where johap_bun = 30 or johap_bun = 31 or johap_bun = 39 order by [johap] asc, [code] asc"_qs},
                    {claim,
                     u"select * from ask_head where johap_bun >= 32 and johap_bun <= 38 order by [johap] asc, [code] asc"_qs},
                    {claim,
                     u"select * from ask_head where johap_bun >= 30 and johap_bun <= 39 order by johap, johap_bun, jong, code"_qs},
                    {claim,
                     u"select tt1, yulyek, count(key) as cntp, sum(tot) as tp, sum(bu) as bp, sum(cho) as cp from ask_head where trim(tt1) <> '' group by tt1, yulyek order by tt1"_qs},
                    // patient index
                    {person, u"select code, nm, id, pnm5, gb2, gb5 from person where code like '1000*'"_qs},
                    {person, u"select code, nm, id, pnm5, gb2, gb5 from person where id like '80*'"_qs},
                    {person, u"select code, nm, id, pnm5, gb2, gb5 from person where nm like '김*'"_qs},
                };

    // fee usage: every mark filter, with and without the patient-kind join
    const QStringList marks = {
        u" and ask_nae.tn2 = 0"_qs,
        u" and (ask_nae.tn2 = 0 or (ask_nae.tn2 = 1 and right(trim(mcode),1) = '+'))"_qs,
        u" and (ask_nae.tn2 = 0 or (ask_nae.tn2 = 1 and right(trim(mcode),1) = '-'))"_qs,
        u" and (ask_nae.tn2 = 0 or ask_nae.tn2 = 2)"_qs,
        u" and (ask_nae.tn2 = 0 or (ask_nae.tn2 = 1 and (right(trim(mcode),1) = '+' or right(trim(mcode),1) = '-')))"_qs,
        u" and (ask_nae.tn2 = 0 or (ask_nae.tn2 = 3 and right(trim(mcode),1) = '+'))"_qs,
        u" and (ask_nae.tn2 = 0 or (ask_nae.tn2 = 3 and right(trim(mcode),1) = '-'))"_qs,
        u" and (ask_nae.tn2 = 0 or (ask_nae.tn2 = 3 and (right(trim(mcode),1) = '+' or right(trim(mcode),1) = '-')))"_qs,
        QString()};
    // Each mark filter starts with " and", so it slots in after the code test. It is used twice:
    // on ask_nae alone, and with the ask_head join where nae_bun = 5. The last mark is an empty
    // string, which gives the unfiltered text.
    for (const QString& m : marks) {
        q.push_back(
            {askm, u"select * from ask_nae where ymd >= '20260301' and ymd <= '20260331' and code = '100001'"_qs + m +
                       u" order by ask_nae.ymd"_qs});
        q.push_back(
            {askm,
             u"select ask_nae.* from ask_nae, ask_head where ask_nae.ymd >= '20260301' and ask_nae.ymd <= '20260331' and ask_nae.code = '100001'"_qs +
                 m +
                 u" and ask_nae.code = ask_head.code and ask_nae.ymd = ask_head.ymd and nae_bun = 5 order by ask_nae.ymd"_qs});
    }

    // per-item treatment: the claim item sums
    QString s34 = u"select"_qs;
    // Thirty-four passes (l = 2 to 35), each adding three sums with a trailing comma. For example,
    // l = 2 adds " sum(he2) as she2, sum(i2) as si2, sum(ii2) as sii2,". The tail below starts
    // without a comma and ends the list before from.
    for (int l = 2; l <= 35; ++l)
        s34 += QStringLiteral(" sum(he%1) as she%1, sum(i%1) as si%1, sum(ii%1) as sii%1,").arg(l);
    // Adds the last eleven columns, so the text selects 102 + 11 = 113 sums over ask_head for
    // March with nae_bun = 1.
    s34 +=
        u" sum(he60) as she60, sum(i60) as si60, sum(ii60) as sii60, sum(so1) as sso1, sum(so2) as sso2, sum(pga) as spga, sum(tot) as stot, sum(bu) as sbu, sum(jang) as sjang, sum(dae) as sdae, sum(cho) as scho from ask_head where ymd >= '20260301' and ymd <= '20260331' and nae_bun = 1"_qs;
    // Checks that a select list this long translates and runs as one statement.
    q.push_back({askm, s34});

    // vaccinations: fifteen dose slots in range
    QString s32 = u"select * from vac_list where"_qs;
    // Joins fifteen range tests with or. j = 1 opens "((" and every later j opens " or (". The j =
    // 15 test adds one more ")" to close the outer group. For example, the text starts " ((ymd1 >=
    // '20250101' and ymd1 <= '20261231') or (ymd2 …".
    for (int j = 1; j <= 15; ++j)
        s32 += (j == 1 ? u" (("_qs : u" or ("_qs) +
               QStringLiteral("ymd%1 >= '20250101' and ymd%1 <= '20261231')").arg(j) + (j == 15 ? u")"_qs : QString());
    // Comes after the closed or group, so the code test applies to every dose slot together.
    s32 += u" and [code] = '100001' order by [code] asc, [vcode] asc"_qs;
    q.push_back({vac, s32});

    // ages of the DM selection and the registered-patients report
    const QString t = u"20261212"_qs;
    // The seventh character of id chooses the century base: '0' or '9' gives 18000000, '1' or '2'
    // gives 19000000, and '3' or '4' gives 20000000. Each branch keeps ages 0 to 100 as of t. The
    // "(((" after where opens the outer group, the branch and the digit test. The single ")" after
    // each ageTest closes its branch, and the final "))" closes the last branch and the outer
    // group.
    const QString dmAge =
        u"select code, nm, tel, post, addr1, addr2 from person where (((mid(id,7,1) = '0' or mid(id,7,1) = '9')"_qs +
        ageTest(t, u"18000000"_qs, 0, 100) + u")"_qs + u" or ((mid(id,7,1) = '1' or mid(id,7,1) = '2')"_qs +
        ageTest(t, u"19000000"_qs, 0, 100) + u")"_qs + u" or ((mid(id,7,1) = '3' or mid(id,7,1) = '4')"_qs +
        ageTest(t, u"20000000"_qs, 0, 100) + u"))"_qs + u" order by id"_qs;
    q.push_back({person, dmAge});
    // Patients with ymd from 20150101 to 20261231. The three texts below add different conditions:
    // ages 20 to 30 for digits '9', '2' and '4' only, digits '0', '1' and '3' with no age test,
    // and all six digits.
    const QString head =
        u"select code, ymd, id, nm, pnm5, [pid], jh5, jhid5, jhnm5, tel, addr1, addr2 from person  where (ymd >= '20150101' and ymd <= '20261231')"_qs;
    q.push_back({person, head + u" and (((mid(id,7,1) = '9')"_qs + ageTest(t, u"18000000"_qs, 20, 30) + u")"_qs +
                             u" or ((mid(id,7,1) = '2')"_qs + ageTest(t, u"19000000"_qs, 20, 30) + u")"_qs +
                             u" or ((mid(id,7,1) = '4')"_qs + ageTest(t, u"20000000"_qs, 20, 30) + u"))"_qs +
                             u" order by code asc"_qs});
    q.push_back(
        {person,
         head + u" and ((mid(id,7,1) = '0') or (mid(id,7,1) = '1') or (mid(id,7,1) = '3')) order by code asc"_qs});
    q.push_back(
        {person,
         head +
             u" and ((mid(id,7,1) = '0' or mid(id,7,1) = '9') or (mid(id,7,1) = '1' or mid(id,7,1) = '2') or (mid(id,7,1) = '3' or mid(id,7,1) = '4')) order by code asc"_qs});
    return q;
}

} // namespace

// SCOPED_TRACE attaches each case's SQL to any failure inside the loop. A DbError from the query
// or the reading becomes one failure with its message, and the loop goes on, so one bad text does
// not hide the others.
TEST(ReportQueries, EveryTextTranslatesAndRuns) {
    for (const QueryCase& c : reportQueries()) {
        SCOPED_TRACE(c.sql.toStdString());
        // The open is outside the try, so only errors from OpenRecordset and the reading go
        // through the DbError handler below.
        auto d = OpenDatabase(clinicFile(QLatin1String(c.database)));
        try {
            // Every row and field reads, and the count agrees with the rows read.
            auto rs = d->OpenRecordset(c.sql);
            // Many cases filter on code '100001' and may match no row, so the column count is
            // checked even when the set is empty.
            EXPECT_GT(rs->FieldCount(), 0);
            qint64 rows = 0;
            // The value from Value(f) is discarded. What counts is that reading every field of
            // every row goes through without a DbError.
            for (; !rs->Eof(); rs->MoveNext(), ++rows)
                for (int f = 0; f < rs->FieldCount(); ++f)
                    rs->Value(f);
            // RecordCount is compared after the walk and must equal the rows counted by MoveNext.
            EXPECT_EQ(rs->RecordCount(), rows);
        } catch (const DbError& e) {
            ADD_FAILURE() << e.message();
        }
    }
}

// Builds the print-settings table through the API rather than with SQLite. It has three integer
// key fields and a 50-character text Value, with a primary key over all three. The table, fields
// and index are then used in other letter cases ("pset", "rptid", "primarykey"), so lookups by
// name must ignore case.
TEST(ReportQueries, PrintSettingsQueryRunsOnACreatedDatabase) {
    QTemporaryDir dir;
    auto d = CreateDatabase(dir.filePath(u"Pset.mdb"_qs), u";LANGID=0x0412;CP=949;COUNTRY=0"_qs);
    TableDef t(u"Pset"_qs);
    t.CreateField(u"Rptid"_qs, dbInteger).defaultValue = 0;
    t.CreateField(u"Subid"_qs, dbInteger).defaultValue = 0;
    t.CreateField(u"Setid"_qs, dbInteger).defaultValue = 0;
    t.CreateField(u"Value"_qs, dbText, 50).defaultValue = u" "_qs;
    IndexDef& pk = t.CreateIndex(u"PrimaryKey"_qs);
    pk.primary = true;
    pk.fields = {u"Rptid"_qs, u"Subid"_qs, u"Setid"_qs};
    d->AppendTableDef(t);
    // A table-type recordset is what SetIndex and Seek work on. The dynaset queries further down
    // read the same row back through SQL.
    auto rs = d->OpenRecordset(u"pset"_qs, dbOpenTable);
    rs->SetIndex(u"primarykey"_qs);
    rs->AddNew();
    rs->SetValue(u"rptid"_qs, 41);
    rs->SetValue(u"subid"_qs, 1);
    rs->SetValue(u"setid"_qs, 2);
    rs->SetValue(u"value"_qs, u"1.5"_qs);
    rs->Update();
    // The key values go in the index's field order (Rptid, Subid, Setid). NoMatch is false only if
    // the row added above was found.
    rs->Seek(u"="_qs, {41, 1, 2});
    ASSERT_FALSE(rs->NoMatch());
    EXPECT_EQ(rs->Value(u"Value"_qs).toString(), u"1.5"_qs);
    auto q = d->OpenRecordset(u"select * from pset where rptid = 41 and subid = 1 order by setid"_qs);
    EXPECT_EQ(q->RecordCount(), 1);
    // Subid 0 matches no row, so the set is at Eof as soon as it opens.
    auto none = d->OpenRecordset(u"select * from pset where rptid = 41 and subid = 0 order by setid"_qs);
    EXPECT_TRUE(none->Eof());
}

// ---------------------------------------------------------------- the dialect's meaning

class Dialect : public ::testing::Test {
protected:
    // The folder lives as long as the fixture, so t.mdb stays on disk until the test ends.
    QTemporaryDir dir;
    std::unique_ptr<Database> d;
    void SetUp() override {
        const QString f = dir.filePath(u"t.mdb"_qs);
        // Writes a plain SQLite file named t.mdb that OpenDatabase then opens. The rows are AB12
        // (n 7, x 2.5), ab13 (n 2, x NULL) and Cd20 (nm NULL, n 10, x 4). Their codes differ only
        // in letter case, which the comparisons below rely on.
        sqliteExec(f, "CREATE TABLE t (code TEXT, nm TEXT, n INTEGER, x REAL, id TEXT);"
                      "INSERT INTO t VALUES ('AB12', '김철수', 7, 2.5, '8001011234567');"
                      "INSERT INTO t VALUES ('ab13', '이영희', 2, NULL, '0503154123456');"
                      "INSERT INTO t VALUES ('Cd20', NULL, 10, 4, '9912319123456');"
                      "CREATE INDEX code ON t (code);");
        d = OpenDatabase(f);
    }
    // Evaluates expr on the AB12 row alone and returns the first column. The expected values below
    // are worked from that row: id 8001011234567, n 7 and x 2.5.
    QVariant scalar(const QString& expr, const QVariantList& params = {}) {
        auto rs =
            d->OpenRecordset(u"select "_qs + expr + u" as v from t where code = 'AB12'"_qs, dbOpenDynaset, params);
        return rs->Value(0);
    }
    // Returns the matching codes in order by code. With case folded, ab13 sorts between AB12 and
    // Cd20, which is the order the expected lists use.
    QStringList codes(const QString& where, const QVariantList& params = {}) {
        auto rs =
            d->OpenRecordset(u"select code from t where "_qs + where + u" order by code"_qs, dbOpenDynaset, params);
        QStringList out;
        for (; !rs->Eof(); rs->MoveNext())
            out << rs->Value(0).toString();
        return out;
    }
};

// Worked cases: 'cd' folds above 'ab12' and 'ab13' but below 'cd20'. '*2#' needs a '2' and then a
// digit at the end, so only Cd20 matches. Between is inclusive, so 'ab12' to 'AB13' takes both ab
// rows. '[!a]*' excludes a first 'a' in either case.
TEST_F(Dialect, TextComparisonIgnoresLetterCase) {
    struct Case {
        QString where;
        QStringList expected;
    } cases[] = {
        {u"code = 'ab12'"_qs, {u"AB12"_qs}},
        {u"code <> 'AB12'"_qs, {u"ab13"_qs, u"Cd20"_qs}},
        {u"code > 'AB12'"_qs, {u"ab13"_qs, u"Cd20"_qs}},
        {u"code < 'cd'"_qs, {u"AB12"_qs, u"ab13"_qs}},
        {u"code like 'a*'"_qs, {u"AB12"_qs, u"ab13"_qs}},
        {u"code like 'AB1?'"_qs, {u"AB12"_qs, u"ab13"_qs}},
        {u"code like '*2#'"_qs, {u"Cd20"_qs}},
        {u"code like '[a-b]*'"_qs, {u"AB12"_qs, u"ab13"_qs}},
        {u"code like '[!a]*'"_qs, {u"Cd20"_qs}},
        {u"code not like 'a*'"_qs, {u"Cd20"_qs}},
        {u"code between 'ab12' and 'AB13'"_qs, {u"AB12"_qs, u"ab13"_qs}},
        {u"code in ('ab12', 'CD20')"_qs, {u"AB12"_qs, u"Cd20"_qs}},
        {u"nm is null"_qs, {u"Cd20"_qs}},
        {u"not (n = 7)"_qs, {u"ab13"_qs, u"Cd20"_qs}},
    };
    // The where text is printed with any mismatch.
    for (const Case& c : cases)
        EXPECT_EQ(codes(c.where), c.expected) << c.where;
}

// left(code, 2) gives 'AB', 'ab' and 'Cd', which fold into two groups: AB with 2 rows and CD with
// 1. Descending order puts CD first. The letter case kept for p is not fixed, so p is compared
// after toUpper.
TEST_F(Dialect, GroupAndOrderFoldCase) {
    auto rs = d->OpenRecordset(
        u"select left(code, 2) as p, count(code) as c from t group by left(code, 2) order by left(code, 2) desc"_qs);
    ASSERT_EQ(rs->RecordCount(), 2);
    EXPECT_EQ(rs->Value(u"p"_qs).toString().toUpper(), u"CD"_qs);
    rs->MoveNext();
    EXPECT_EQ(rs->Value(u"C"_qs).toInt(), 2); // field names are case-insensitive too
}

TEST_F(Dialect, OperatorsAndFunctions) {
    struct Case {
        QString expr;
        QVariant expected;
    } cases[] = {
        {u"7 / 2"_qs, 3.5}, // real division, always
        {u"n / 2"_qs, 3.5},
        {u"7 \\ 2"_qs, 3}, // integer division
        {u"-7 \\ 2"_qs, -3},
        {u"2 + 3 * 4"_qs, 14},
        {u"1 + 2 & 3"_qs, u"33"_qs},        // & binds looser than +
        {u"'a' & null & 'b'"_qs, u"ab"_qs}, // & treats Null as empty
        {u"code & n"_qs, u"AB127"_qs},
        {u"x & ''"_qs, u"2.5"_qs},
        {u"mid('가나다라', 2, 2)"_qs, u"나다"_qs}, // characters, not bytes
        {u"mid(id, 7, 1)"_qs, u"1"_qs},
        {u"val(' 12 34abc')"_qs, 1234}, // blanks skipped, leading number
        {u"val('abc')"_qs, 0},
        {u"val('-1.5e1x')"_qs, -15.0},
        {u"val(mid(id,1,6))"_qs, 800101},
        {u"trim('  가 ')"_qs, u"가"_qs},
        {u"right('AB12+', 1)"_qs, u"+"_qs},
        {u"right('ab', 5)"_qs, u"ab"_qs},
        {u"cstr(19 + (val(mid(id,7,1)) \\ 3)) & id"_qs, u"198001011234567"_qs},
        {u"cstr(2.50)"_qs, u"2.5"_qs},
        {u"(20261212 - (19000000 + val(mid(id,1,6)))) / 10000"_qs, 46.1111},
    };
    // Expected doubles (3.5, -15.0 and 46.1111) are compared within 1e-3. Everything else is
    // compared as text, so 3 from integer division must print as "3".
    for (const Case& c : cases) {
        const QVariant v = scalar(c.expr);
        if (c.expected.typeId() == QMetaType::Double)
            EXPECT_NEAR(v.toDouble(), c.expected.toDouble(), 1e-3) << c.expr;
        else
            EXPECT_EQ(v.toString(), c.expected.toString()) << c.expr;
    }
}

// Each ? takes the next value from the list in order. The quoted value matches no row rather than
// widening the test. A bound 'ab12' still compares without case, and 'AB' to 'ab2' takes both ab
// rows but not Cd20. A ? with no value given throws DbError.
TEST_F(Dialect, BoundValuesAreNeverSpliced) {
    // A value typed by the user with a quote in it stays a value.
    EXPECT_EQ(codes(u"code = ?"_qs, {u"x' or '1' = '1"_qs}), QStringList());
    EXPECT_EQ(codes(u"code = ?"_qs, {u"ab12"_qs}), QStringList{u"AB12"_qs});
    EXPECT_EQ(codes(u"nm like ?"_qs, {u"김*"_qs}), QStringList{u"AB12"_qs});
    EXPECT_EQ(codes(u"code between ? and ?"_qs, {u"AB"_qs, u"ab2"_qs}), (QStringList{u"AB12"_qs, u"ab13"_qs}));
    EXPECT_THROW(d->OpenRecordset(u"select code from t where code = ?"_qs), DbError);
}

// The translated where shows AND binding tighter than OR as explicit parentheses, with identifiers
// double-quoted. Texts that cannot be read throw JetSqlError: an empty select list, an unclosed
// parenthesis, an unknown function and an unterminated string.
TEST(JetTranslation, PrecedenceComesFromTheTreeNotTheText) {
    const QString sql = translateJetSelect(u"select a from t where x = 1 or y = 2 and z = 3"_qs).sql;
    EXPECT_TRUE(sql.contains(u"((\"x\" = 1) OR ((\"y\" = 2) AND (\"z\" = 3)))"_qs)) << sql;
    EXPECT_THROW(translateJetSelect(u"select from t"_qs), JetSqlError);
    EXPECT_THROW(translateJetSelect(u"select a from t where ("_qs), JetSqlError);
    EXPECT_THROW(translateJetSelect(u"select nosuch(a) from t"_qs), JetSqlError);
    EXPECT_THROW(translateJetSelect(u"select a from t where b = 'open"_qs), JetSqlError);
}

// jetLike must match the whole text: "ab" does not match "abc", and "*" matches the empty text.
// Letter case folds, and [*] matches a literal star. jetVal skips leading blanks, so "  02" gives
// 2, and the empty text gives 0. jetNumberText prints 20.0 without a fraction as "20".
TEST(JetFunctions, LikeAndVal) {
    EXPECT_TRUE(jetLike(u"김철수"_qs, u"김*"_qs));
    EXPECT_FALSE(jetLike(u"이철수"_qs, u"김*"_qs));
    EXPECT_TRUE(jetLike(u"ABC"_qs, u"a?c"_qs));
    EXPECT_TRUE(jetLike(u""_qs, u"*"_qs));
    EXPECT_FALSE(jetLike(u"abc"_qs, u"ab"_qs));
    EXPECT_TRUE(jetLike(u"a*b"_qs, u"a[*]b"_qs));
    EXPECT_DOUBLE_EQ(jetVal(u"  02"_qs), 2);
    EXPECT_DOUBLE_EQ(jetVal(u""_qs), 0);
    EXPECT_EQ(jetNumberText(20.0), u"20"_qs);
    EXPECT_EQ(jetNumberText(0.1), u"0.1"_qs);
}

#!/usr/bin/env python3
"""Times every report that reads a year of visits, a year of monthly files or a year's claim
files, over a large demo clinic, against its floor: the same result computed by SQL alone in one
sqlite3 shell on the same files (the report's own query, joined through ATTACH to the tables its
lookups read). Runs alternate (report, floor, report, floor, ...); prints medians, the ratio,
the net ratio (both sides without their process start: the program's start is paid once in
the window) and the peak memory of each. Then the window benchmark: start-up to a usable main
window and a million-row grid opened, sorted and scrolled.

    bench/reports.py [--clinic DIR] [--runs N] [--no-window] [REPORT ...]

The clinic is written with `marvane-demo --scale 50` when DIR has none (about a million visits a
year; it takes a few minutes and a few GB of disk).
"""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BIN = os.path.join(ROOT, "build", "bin")
YEAR = "2026"
FEES = ["AA154", "ab12", "641900", "B1010", "KK010"]


def run(cmd, stdin=None):
    """Runs a command; returns (seconds, peak resident memory in MB)."""
    start = time.perf_counter()
    p = subprocess.Popen(cmd, stdin=subprocess.PIPE if stdin else None,
                         stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    if stdin:
        p.stdin.write(stdin.encode())
        p.stdin.close()
    _, status, usage = os.wait4(p.pid, 0)
    elapsed = time.perf_counter() - start
    err = p.stderr.read().decode(errors="replace")
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit("failed: %s\n%s" % (" ".join(cmd), err))
    return elapsed, usage.ru_maxrss / 1024.0


def sqlite(script):
    """One sqlite3 shell for a whole floor: `.open` moves it from file to file."""
    return run(["sqlite3", "-batch", ":memory:"], stdin=script)


def q(path):
    return "'%s'" % path.replace("'", "''")


def floors(clinic):
    """Each report's floor: a sqlite3 script giving the report's result from the same files."""
    data = os.path.join(clinic, "drive_c/Clinic/Data")
    ped = os.path.join(clinic, "drive_c/Clinic/Ped")
    dept3 = os.path.join(clinic, "data/dept3")
    master = os.path.join(clinic, "drive_c/Clinic/Master")
    depts = (data, dept3)  # the departments with files of their own (Ped keeps its vaccine list only)
    s, e = YEAR + "0101", YEAR + "1231"
    year = lambda d: os.path.join(d, "YEAR/list%s.mdb" % YEAR)
    person = lambda d: os.path.join(d, "PERSON.mdb")
    months = lambda d: [os.path.join(d, "ASKMONTH/ask%s%02d.mdb" % (YEAR[2:], m)) for m in range(1, 13)]
    claims = CLAIM_FILES(clinic)

    def over(paths, sql):
        return "".join(".open --readonly %s\n%s\n" % (q(p), sql(p) if callable(sql) else sql) for p in paths)

    sales = "(totprice > 0 or cprice > 0 or bprice > 0 or sprice > 0)"
    f = {}
    f["11"] = over(map(year, depts),
                   "select code, nm, min(ymd), max(ymd), count(code) from list where ymd >= '%s' and ymd <= '%s' "
                   "and sw1 = 9 group by code, nm order by code;" % (s, e))
    f["31"] = over(map(year, depts),
                   "select code, nm, gb2, min(ymd), max(ymd), count(code), sum(totprice), sum(cprice), sum(bprice), "
                   "sum(sprice) from list where ymd >= '%s' and ymd <= '%s' group by code, nm, gb2 order by code;"
                   % (s, e))
    f["41"] = over(map(year, depts),
                   "select * from list where ymd >= '%s' and ymd <= '%s' and tn4 <> 1 and (totprice > 0 or mprice > 0 "
                   "or hprice <> 0 or iprice > 0 or sprice > 0) order by ymd;" % (s, e))
    f["42"] = over(map(year, depts),
                   "select ymd, gb1, count(key), sum(totprice), sum(cprice), sum(bprice), sum(sprice) from list "
                   "where ymd >= '%s01' and ymd <= '%s31' and %s group by ymd, gb1;" % (YEAR, YEAR, sales))
    f["43"] = "".join(
        ".open --readonly %s\nattach %s as p;\n"
        "select l.*, x.nm, x.tel from (select code, sum(mprice), sum(iprice), sum(hprice), sum(dc), max(ymd) "
        "from list where ymd >= '%s' and ymd <= '%s' and (mprice > 0 or iprice > 0) group by code) l "
        "left join p.person x on x.code = l.code;\n" % (q(year(d)), q(person(d)), s, e) for d in depts)

    slots = " or ".join("(ymd%d >= '%s' and ymd%d <= '%s')" % (j, s, j, e) for j in range(1, 16))
    f["32"] = "".join(
        ".open --readonly %s\nattach %s as p;\nselect v.*, x.nm from vac_list v left join p.person x "
        "on x.code = trim(v.code) where (%s) order by v.code, v.vcode;\n"
        % (q(os.path.join(d, "vaccine.mdb")), q(person(data if d == ped else d)), slots) for d in (data, ped, dept3))

    # Registered patients with their latest visit of the year, and the diagnosis of that visit's month.
    def f33(d):
        out = (".open --readonly %s\nattach %s as y;\n"
               "create temp table v as select p.code, p.ymd, p.id, p.nm, p.pnm5, p.pid, p.jh5, p.jhid5, p.jhnm5, "
               "p.tel, p.addr1, p.addr2, (select max(ymd) from y.list l where l.code = p.code and l.ymd >= '%s' "
               "and l.ymd <= '%s' and l.sw1 = 9) as ref from person p where p.ymd >= '%s' and p.ymd <= '%s' "
               "and (substr(id,7,1) in ('0','9','1','2','3','4'));\n" % (q(person(d)), q(year(d)), s, e, s, e))
        for m in range(1, 13):
            slip = os.path.join(d, "MONTH/slip%s%02d.mdb" % (YEAR[2:], m))
            out += ("attach %s as m;\nselect v.*, x.code1, x.nm1 from v left join m.dis x on x.code = v.code "
                    "where substr(v.ref, 5, 2) = '%02d' order by v.code;\ndetach m;\n" % (q(slip), m))
        return out

    f["33"] = "".join(f33(d) for d in depts)

    items = ", ".join("sum(he%d), sum(i%d), sum(ii%d)" % (l, l, l) for l in list(range(2, 36)) + [60])
    f["34"] = over([p for d in depts for p in months(d)],
                   "select %s, sum(so1), sum(so2), sum(pga), sum(tot), sum(bu), sum(jang), sum(dae), sum(cho) "
                   "from ask_head where ymd >= '%s' and ymd <= '%s';" % (items, s, e))

    codes = ", ".join("'%s'" % c.upper() for c in FEES)

    def f22(path):
        d = data if path.startswith(data) else dept3
        return ("attach %s as p; attach %s as m;\n"
                "select n.ymd, n.code, x.nm, k.nme5, n.dos, n.day, n.day * n.dos, trim(n.tt1) from ask_nae n "
                "left join p.person x on x.code = trim(n.code) "
                "left join m.medi k on k.code = upper(rtrim(rtrim(trim(n.mcode), '+'), '-')) "
                "where n.ymd >= '%s' and n.ymd <= '%s' and n.tn2 = 0 "
                "and upper(rtrim(rtrim(trim(n.mcode), '+'), '-')) in (%s) order by n.ymd;"
                % (q(person(d)), q(os.path.join(master, "Medi.mdb")), s, e, codes))

    f["22"] = over([p for d in depts for p in months(d)], f22)

    # The mailing list of the patients given any of the fee items in the year: each patient once.
    def f13(path):
        d = data if path.startswith(data) else dept3
        return ("attach %s as p;\nselect distinct n.code, x.nm, x.tel, x.post, x.addr1, x.addr2 from ask_nae n "
                "join p.person x on x.code = n.code where n.ymd >= '%s' and n.ymd <= '%s' and n.mcode in (%s);"
                % (q(person(d)), s, e, ", ".join("'%s'" % c for c in FEES)))

    f["13"] = over([p for d in depts for p in months(d)], f13)

    f["51"] = over(claims, "select johap_bun, yulyek, count(key), sum(tot), sum(cho), sum(bu), sum(jang), sum(tn5) "
                           "from ask_head where johap_bun > 9 group by johap_bun, yulyek order by johap_bun;")
    f["52"] = over(claims, "select johap_bun, yulyek, count(key), sum(tot) from ask_head "
                           "where (johap_bun = 17 or johap_bun = 27) and (yulyek = 1 or yulyek = 21 or yulyek = 22 "
                           "or yulyek = 3) group by johap_bun, yulyek;")
    f["53"] = over(claims, "select johap, yulyek, count(key), sum(tn5), sum(tot), sum(cho), sum(bu), sum(jang) "
                           "from ask_head group by johap, yulyek order by johap, yulyek;")
    f["54"] = over(claims, "select johap, jong, count(key), sum(tn5), sum(tn4), sum(tot), sum(cho), sum(bu), "
                           "sum(jang) from ask_head where johap_bun >= 30 and johap_bun <= 39 group by johap, jong;")
    f["55"] = over(claims, "select * from ask_head where johap_bun >= 32 and johap_bun <= 38 "
                           "order by johap, code;")
    f["56"] = over(claims, "select tt1, yulyek, count(key), sum(tot), sum(bu), sum(cho) from ask_head "
                           "where trim(tt1) <> '' group by tt1, yulyek;")
    return f


def CLAIM_FILES(clinic):
    return [os.path.join(clinic, "drive_c/Clinic/Data/CLAIM/ask%s%02d.mdb" % (YEAR[2:], m)) for m in range(1, 13)]


def arguments(clinic, rid):
    """The report's conditions: a full year, or the year's claim files."""
    whole = ["--from", YEAR + "-01-01", "--to", YEAR + "-12-31"]
    if rid in ("11", "31", "32", "34", "41", "43"):
        return whole
    if rid == "22":
        return whole + ["--fee-items", ",".join(FEES)]
    if rid == "33":
        return whole + ["--option1", "1"]  # with a visit in the range
    if rid == "42":
        return ["--year", YEAR, "--month", ""]
    if rid == "13":
        return ["--dm-mode", "4", "--dm-range", YEAR + "0101" + YEAR + "1231", "--dm-codes", ",".join(FEES)]
    return ["--year", YEAR, "--month", "", "--claim-files", ",".join(CLAIM_FILES(clinic))]


REPORTS = ["11", "13", "22", "31", "32", "33", "34", "41", "42", "43", "51", "52", "53", "54", "55", "56"]


def report(clinic, rid, out):
    return run([os.path.join(BIN, "marvane-stats"), "--app-dir", clinic, "--run", rid, "--export", out]
               + arguments(clinic, rid))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--clinic", default=os.path.join(ROOT, "build", "bench-clinic"))
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--no-window", action="store_true", help="leave out the window benchmark")
    ap.add_argument("reports", nargs="*", help="report numbers (all when none)")
    opts = ap.parse_args()
    if not os.path.exists(os.path.join(opts.clinic, "setup.mdb")):
        print("writing the benchmark clinic (scale 50) ...", flush=True)
        subprocess.check_call([os.path.join(BIN, "marvane-demo"), "--out", opts.clinic, "--scale", "50"])
    fl = floors(opts.clinic)
    with tempfile.TemporaryDirectory() as tmp:
        # What each side spends before reading anything: the program's start (Qt's libraries,
        # the setup files) with a run that finds no files, and the shell's start.
        empty = [os.path.join(BIN, "marvane-stats"), "--app-dir", opts.clinic, "--run", "11",
                 "--from", "2099-01-01", "--to", "2099-12-31", "--export", os.path.join(tmp, "e.csv")]
        starts = [run(empty)[0] for _ in range(max(3, opts.runs))]
        shells = [sqlite("")[0] for _ in range(max(3, opts.runs))]
        start, shell = statistics.median(starts), statistics.median(shells)
        print("program start %.3f s, sqlite3 shell start %.3f s" % (start, shell))
        print("%-7s %9s %9s %7s %9s %9s %9s" % ("report", "median s", "floor s", "ratio", "net ratio", "peak MB",
                                               "floor MB"))
        for rid in opts.reports or REPORTS:
            rt, ft, rm, fm = [], [], [], []
            for _ in range(opts.runs):
                t, m = report(opts.clinic, rid, os.path.join(tmp, "r.csv"))
                rt.append(t)
                rm.append(m)
                t, m = sqlite(fl[rid])
                ft.append(t)
                fm.append(m)
            r, f = statistics.median(rt), statistics.median(ft)
            net = (r - start) / max(f - shell, 1e-3)
            print("%-7s %9.2f %9.2f %7.2f %9.2f %9.0f %9.0f" % (rid, r, f, r / f, net, max(rm), max(fm)), flush=True)
    if not opts.no_window:
        print()
        env = dict(os.environ, QT_QPA_PLATFORM=os.environ.get("QT_QPA_PLATFORM", "offscreen"))
        out = subprocess.run([os.path.join(BIN, "marvane-bench-window"), "--app-dir", opts.clinic], env=env,
                             stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, check=True).stdout.decode()
        print(out, end="")


if __name__ == "__main__":
    main()

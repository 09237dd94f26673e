#!/usr/bin/env python3
"""Times reports 11, 22, 32 and 41 over a full year of a large demo clinic against their floor:
the same result computed by SQL alone in the sqlite3 shell on the same files (the report's own
query, joined through ATTACH to the tables its lookups read). Runs alternate (report, floor,
report, floor, ...); prints medians, the ratio and the peak memory of each.

    bench/reports.py [--clinic DIR] [--runs N]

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


def sqlite(database, script):
    return run(["sqlite3", "-batch", database], stdin=script)


def floors(clinic):
    a = os.path.join(clinic, "drive_c/Clinic/Data")
    b = os.path.join(clinic, "data/dept3")
    master = os.path.join(clinic, "drive_c/Clinic/Master")
    s, e = YEAR + "0101", YEAR + "1231"

    def each(paths, make):
        total_t, peak = 0.0, 0.0
        for p in paths:
            t, m = make(p)
            total_t += t
            peak = max(peak, m)
        return total_t, peak

    def f11():
        sql = ("select code, nm, min(ymd), max(ymd), count(code) from list where ymd >= '%s' and ymd <= '%s' "
               "and sw1 = 9 group by code, nm order by code;" % (s, e))
        return each([os.path.join(d, "YEAR/list%s.mdb" % YEAR) for d in (a, b)], lambda p: sqlite(p, sql))

    def f41():
        sql = ("select * from list where ymd >= '%s' and ymd <= '%s' and tn4 <> 1 and (totprice > 0 or mprice > 0 "
               "or hprice <> 0 or iprice > 0 or sprice > 0) order by ymd;" % (s, e))
        return each([os.path.join(d, "YEAR/list%s.mdb" % YEAR) for d in (a, b)], lambda p: sqlite(p, sql))

    def f32():
        slots = " or ".join("(ymd%d >= '%s' and ymd%d <= '%s')" % (j, s, j, e) for j in range(1, 16))

        def one(d):
            person = os.path.join(d if d != os.path.join(clinic, "drive_c/Clinic/Ped") else a, "PERSON.mdb")
            sql = ("attach '%s' as p; select v.*, x.nm from vac_list v left join p.person x on x.code = trim(v.code) "
                   "where (%s) order by v.code, v.vcode;" % (person, slots))
            return sqlite(os.path.join(d, "vaccine.mdb"), sql)

        return each([a, os.path.join(clinic, "drive_c/Clinic/Ped"), b], one)

    def f22():
        codes = ", ".join("'%s'" % c.upper() for c in FEES)
        paths = [os.path.join(d, "ASKMONTH/ask%s%02d.mdb" % (YEAR[2:], m)) for d in (a, b) for m in range(1, 13)]

        def one(p):
            person = os.path.join(a if p.startswith(a) else b, "PERSON.mdb")
            sql = ("attach '%s' as p; attach '%s' as m; "
                   "select n.ymd, n.code, x.nm, k.nme5, n.dos, n.day, n.day * n.dos, trim(n.tt1) from ask_nae n "
                   "left join p.person x on x.code = trim(n.code) "
                   "left join m.medi k on k.code = upper(rtrim(rtrim(trim(n.mcode), '+'), '-')) "
                   "where n.ymd >= '%s' and n.ymd <= '%s' and n.tn2 = 0 "
                   "and upper(rtrim(rtrim(trim(n.mcode), '+'), '-')) in (%s) order by n.ymd;"
                   % (person, os.path.join(master, "Medi.mdb"), s, e, codes))
            return sqlite(p, sql)

        return each(paths, one)

    return {"11": f11, "22": f22, "32": f32, "41": f41}


def report(clinic, rid, out):
    args = [os.path.join(BIN, "marvane-stats"), "--app-dir", clinic, "--run", rid,
            "--from", YEAR + "-01-01", "--to", YEAR + "-12-31", "--export", out]
    if rid == "22":
        args += ["--fee-items", ",".join(FEES)]
    return run(args)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--clinic", default=os.path.join(ROOT, "build", "bench-clinic"))
    ap.add_argument("--runs", type=int, default=5)
    opts = ap.parse_args()
    if not os.path.exists(os.path.join(opts.clinic, "setup.mdb")):
        print("writing the benchmark clinic (scale 50) ...", flush=True)
        subprocess.check_call([os.path.join(BIN, "marvane-demo"), "--out", opts.clinic, "--scale", "50"])
    fl = floors(opts.clinic)
    print("%-7s %10s %10s %7s %12s %12s" % ("report", "median s", "floor s", "ratio", "peak MB", "floor MB"))
    with tempfile.TemporaryDirectory() as tmp:
        for rid in ("11", "22", "32", "41"):
            rt, ft, rm, fm = [], [], [], []
            for _ in range(opts.runs):
                t, m = report(opts.clinic, rid, os.path.join(tmp, "r.csv"))
                rt.append(t)
                rm.append(m)
                t, m = fl[rid]()
                ft.append(t)
                fm.append(m)
            r, f = statistics.median(rt), statistics.median(ft)
            print("%-7s %10.2f %10.2f %7.2f %12.0f %12.0f" % (rid, r, f, r / f, max(rm), max(fm)), flush=True)


if __name__ == "__main__":
    main()

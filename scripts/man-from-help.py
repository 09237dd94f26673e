#!/usr/bin/env python3
"""Writes a program's manual page (roff, gzipped) from its own --help, so that the page says what
the program says and cannot drift from it.

    scripts/man-from-help.py PROGRAM NAME DATE OUT.1.gz

runs PROGRAM --help and PROGRAM --version. The help is read as:

    NAME — what it does                  -> 이름
    (blank line)
    사용법:                              -> 사용법
      lines...
    paragraphs without a heading         -> 설명
    옵션:                                -> 옵션
    Other heading:                       -> 옵션, a subsection of its own
    예:                                  -> 예
    파일:                                -> 파일

A heading is a line at the left margin ending in ':'; a block runs to the next blank line. The
lines under a heading are kept as they are (the help lays them out in columns); paragraphs are
filled. A help without its name line, 사용법, a description or 예 is refused (exit 1).
"""

import gzip
import os
import re
import subprocess
import sys

REQUIRED = ("사용법", "설명", "예")


def run(program, option):
    env = dict(os.environ, LC_ALL="C.UTF-8", LANG="C.UTF-8", QT_QPA_PLATFORM="offscreen")
    done = subprocess.run([program, option], capture_output=True, env=env, check=False)
    if done.returncode != 0:
        sys.exit(f"{program} {option} 이(가) {done.returncode} 로 끝났습니다: {done.stderr.decode('utf-8', 'replace')}")
    return done.stdout.decode("utf-8")


def roff(text):
    """A line of text as roff reads it literally."""
    text = text.replace("\\", "\\e").replace("-", "\\-")
    if text.startswith((".", "'")):
        text = "\\&" + text
    return text


def blocks(lines):
    """The help's blocks: runs of lines between blank lines."""
    block = []
    for line in lines:
        if line.strip():
            block.append(line.rstrip())
        elif block:
            yield block
            block = []
    if block:
        yield block


def heading(line):
    return line[:-1] if line.endswith(":") and not line[0].isspace() else None


def verbatim(lines):
    """Lines kept as the help lays them out, less the indentation they share."""
    indent = min(len(l) - len(l.lstrip(" ")) for l in lines)
    return [".nf"] + [roff(l[indent:]) for l in lines] + [".fi"]


def page(name, help_text, version, date):
    lines = help_text.splitlines()
    first = re.fullmatch(r"(\S+) — (.+)", lines[0] if lines else "")
    if not first:
        sys.exit(f"{name} --help 의 첫 줄이 '이름 — 하는 일' 이 아닙니다: {lines[:1]}")
    summary = first.group(2)
    sections = {"사용법": [], "설명": [], "옵션": [], "예": [], "파일": []}
    for block in blocks(lines[1:]):
        title = heading(block[0])
        if title is None:
            # One line a paragraph: roff would put two spaces after a full stop ending a line.
            sections["설명"] += [".PP", roff(" ".join(l.strip() for l in block))]
            continue
        body = block[1:]
        if not body:
            sys.exit(f"{name} --help 의 '{block[0]}' 아래가 비어 있습니다.")
        if title in ("사용법", "예", "파일", "옵션"):
            sections[title] += verbatim(body)
        else:
            sections["옵션"] += [f".SS {roff(title)}"] + verbatim(body)
    for title in REQUIRED:
        if not sections[title]:
            sys.exit(f"{name} --help 에 {title} 이(가) 없습니다.")
    out = [
        f'.TH {roff(name.upper())} 1 "{roff(date)}" "{roff(name)} {roff(version)}" "Marvane 통계"',
        ".\\\" 이 파일은 빌드할 때 프로그램의 --help 로 만듭니다 (scripts/man-from-help.py): 고치지 마십시오.",
        ".ad l",
        ".nh",
        ".SH 이름",
        f"{roff(name)} \\- {roff(summary)}",
    ]
    for title, body in sections.items():
        if body:
            # A section begins a paragraph of itself.
            out += [f".SH {title}"] + (body[1:] if body[0] == ".PP" else body)
    return "\n".join(out) + "\n"


def main():
    if len(sys.argv) != 5:
        sys.exit("사용법: man-from-help.py 프로그램 이름 날짜 출력.1.gz")
    program, name, date, target = sys.argv[1:]
    version_line = run(program, "--version").strip()
    if not version_line.startswith(name + " "):
        sys.exit(f"{program} --version 이 {name} 을(를) 말하지 않습니다: {version_line}")
    text = page(name, run(program, "--help"), version_line.split()[-1], date)
    os.makedirs(os.path.dirname(target) or ".", exist_ok=True)
    # No name or time in the gzip header: the same help makes the same file.
    with open(target + ".part", "wb") as raw:
        with gzip.GzipFile(filename="", mode="wb", compresslevel=9, fileobj=raw, mtime=0) as z:
            z.write(text.encode("utf-8"))
    os.replace(target + ".part", target)


if __name__ == "__main__":
    main()

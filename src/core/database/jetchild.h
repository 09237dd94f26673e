#pragma once
// How the program and the process that reads a Jet file for it (marvane-jet-reader) speak. A
// library that parses damaged files can always meet one more way to crash, so the suite's Jet
// files are read by a process of their own: whatever happens inside it ends as a damaged file,
// never as the end of the program.
//
// Lines of words separated by single spaces, each word percent-encoded UTF-8. The reader is
// started as
//
//     marvane-jet-reader SNAPSHOT SHOWN-AS CHARSET-SETTING
//
// (SNAPSHOT the private copy to read, SHOWN-AS the suite's file that every message names,
// CHARSET-SETTING "" or the code page Jet 3 text is read in) and answers
//
//     catalogue CHARSET      the code page it reads Jet 3 text in ("" for Jet 4)
//     table NAME             each table of the file, in the catalogue's order
//     ready
//
// then, for each "copy TABLE SQLITE-FILE" it is sent, copies the table into the SQLite file (one
// transaction) and answers "rows N" now and then and "done N" at the end. "error KIND MESSAGE"
// (KIND a DbError::Kind) answers whatever failed, the catalogue included. The reader ends when its
// input ends.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <initializer_list>

namespace db::jetchild {

inline QByteArray line(std::initializer_list<QString> words) {
    QByteArray out;
    bool first = true;
    for (const QString& w : words) {
        if (!first) out += ' ';
        first = false;
        out += w.toUtf8().toPercentEncoding();
    }
    return out + '\n';
}

inline QStringList words(QByteArray line) {
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    QStringList out;
    for (const QByteArray& w : line.split(' '))
        out << QString::fromUtf8(QByteArray::fromPercentEncoding(w));
    return out;
}

} // namespace db::jetchild

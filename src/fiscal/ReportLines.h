#pragma once
#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstdint>
#include <vector>

namespace FileCRPT {

// The lines of a report kept as their characters in large blocks and one position per
// line: a report of millions of short lines takes little more than its text, where a
// string per line would take twice that and more in headers and list slots. Copies
// share the blocks.
class ReportLines
{
public:
    qsizetype size() const { return qsizetype(m_lines.size()); }
    bool isEmpty() const { return m_lines.empty(); }
    // Characters of all the lines together.
    qsizetype textSize() const { return m_text; }

    // Line `i`, valid while the lines are neither changed nor destroyed.
    QStringView view(qsizetype i) const;
    QString at(qsizetype i) const { return view(i).toString(); }
    QString operator[](qsizetype i) const { return at(i); }
    QString last() const { return at(size() - 1); }
    // `count` lines from `from` (to the end when negative).
    QStringList mid(qsizetype from, qsizetype count = -1) const;
    // The lines from `from` joined by `separator`, each line after the first preceded
    // by it.
    QString join(QStringView separator, qsizetype from = 0, qsizetype count = -1) const;

    void append(QStringView line);
    ReportLines& operator+=(QStringView line)
    {
        append(line);
        return *this;
    }
    ReportLines& operator+=(const QString& line)
    {
        append(line);
        return *this;
    }
    ReportLines& operator+=(const QStringList& lines)
    {
        for (const QString& line : lines)
            append(line);
        return *this;
    }
    void clear();
    // Gives back the room kept for more lines.
    void squeeze();

private:
    struct Line
    {
        uint32_t block;
        uint32_t from;
    };
    qsizetype lineEnd(qsizetype i) const;

    std::vector<QString> m_blocks;
    std::vector<Line> m_lines;
    qsizetype m_text = 0;
};

} // namespace FileCRPT

#include "fiscal/ReportLines.h"

#include <algorithm>

namespace FileCRPT {

namespace {
// A block of a million characters (2 MB): large enough that the blocks' own headers
// do not count, small enough that the last one's spare room does not either.
constexpr qsizetype kBlock = qsizetype(1024) * 1024;
} // namespace

qsizetype ReportLines::lineEnd(qsizetype i) const
{
    const Line& line = m_lines[size_t(i)];
    if (size_t(i) + 1 < m_lines.size() && m_lines[size_t(i) + 1].block == line.block)
        return m_lines[size_t(i) + 1].from;
    return m_blocks[line.block].size();
}

QStringView ReportLines::view(qsizetype i) const
{
    const Line& line = m_lines[size_t(i)];
    return QStringView(m_blocks[line.block]).sliced(line.from, lineEnd(i) - line.from);
}

QStringList ReportLines::mid(qsizetype from, qsizetype count) const
{
    QStringList lines;
    const qsizetype to = count < 0 ? size() : std::min(size(), from + count);
    lines.reserve(std::max<qsizetype>(0, to - from));
    for (qsizetype i = std::max<qsizetype>(0, from); i < to; ++i)
        lines += at(i);
    return lines;
}

QString ReportLines::join(QStringView separator, qsizetype from, qsizetype count) const
{
    const qsizetype to = count < 0 ? size() : std::min(size(), from + count);
    from = std::max<qsizetype>(0, from);
    qsizetype length = 0;
    for (qsizetype i = from; i < to; ++i)
        length += view(i).size() + (i > from ? separator.size() : 0);
    QString text;
    text.reserve(length);
    for (qsizetype i = from; i < to; ++i) {
        if (i > from)
            text += separator;
        text += view(i);
    }
    return text;
}

void ReportLines::append(QStringView line)
{
    // A line never spans two blocks: one longer than the room left starts a new block,
    // as large as the line when the line is larger than a block. A block is filled in
    // place, never grown, so that no copy of the text is ever made.
    if (m_blocks.empty() || m_blocks.back().capacity() - m_blocks.back().size() < line.size()) {
        m_blocks.emplace_back();
        m_blocks.back().reserve(std::max(kBlock, line.size()));
    }
    QString& target = m_blocks.back();
    m_lines.push_back({uint32_t(m_blocks.size() - 1), uint32_t(target.size())});
    target += line;
    m_text += line.size();
}

void ReportLines::squeeze()
{
    m_lines.shrink_to_fit();
    if (!m_blocks.empty())
        m_blocks.back().squeeze();
}

void ReportLines::clear()
{
    m_blocks.clear();
    m_lines.clear();
    m_text = 0;
}

} // namespace FileCRPT

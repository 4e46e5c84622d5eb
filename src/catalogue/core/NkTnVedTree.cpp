/*
 * Converts between tab-indented windows-1251 text and a flat node list whose entries point to
 * their parents by index. Both directions rely on tree order: read finds a parent among the lines
 * already seen, and write emits the nodes as they stand.
 */
#include "catalogue/core/NkTnVedTree.h"

#include "platform/Cp1251.h"

#include <QFile>

using namespace Qt::StringLiterals;

namespace NkTnVedTree {

bool read(const QByteArray& bytes, QList<Node>& nodes, QString* error)
{
    nodes.clear();
    const auto fail = [&](const QString& why) {
        nodes.clear();
        if (error)
            *error = why;
        return false;
    };
    if (bytes.size() > kMaxBytes)
        return fail(u"файл дерева больше допустимого"_s);
    const QString text = platform::fromCp1251(bytes);
    QList<int> lastAt; // the last node of each level
    for (QStringView line : QStringView(text).split(u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.isEmpty())
            continue;
        int level = 0;
        while (level < line.size() && line.at(level) == u'\t')
            ++level;
        if (level > kMaxDepth)
            return fail(u"дерево глубже допустимого"_s);
        // After a single top node lastAt holds one entry, so a line with two tabs is refused: it
        // has no level 1 node to hang from.
        if (level > lastAt.size())
            return fail(u"узел без родителя"_s);
        if (nodes.size() >= kMaxNodes)
            return fail(u"в дереве больше узлов, чем допустимо"_s);
        Node n;
        n.text = line.mid(level).toString();
        n.level = level;
        n.parent = level > 0 ? lastAt.at(level - 1) : -1;
        // Forgets the nodes of this level and deeper. After levels 0, 1, 2 a new level 1 line
        // leaves two entries, and the next level 2 line becomes its child.
        lastAt.resize(level);
        lastAt.append(int(nodes.size()));
        nodes.append(n);
    }
    return true;
}

QByteArray readResource(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.read(kMaxBytes + 1);
}

QByteArray write(const QList<Node>& nodes)
{
    QString text;
    for (const Node& n : nodes)
        text += QString(n.level, u'\t') + n.text + u"\r\n"_s;
    return platform::toCp1251(text);
}

bool pickable(const QString& text)
{
    return text.indexOf(u':') == 10;
}

QString hintOf(const QList<Node>& nodes, int index, const QString& separator)
{
    if (index < 0 || index >= nodes.size())
        return {};
    const int parent = nodes.at(index).parent;
    // A top node has no parent text, so its hint begins with the separator.
    const QString above = parent >= 0 ? nodes.at(parent).text : QString();
    return above + separator + nodes.at(index).text;
}

} // namespace NkTnVedTree

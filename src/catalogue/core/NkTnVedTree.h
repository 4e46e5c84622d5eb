#pragma once
#include <QByteArray>
#include <QList>
#include <QString>

// A TN VED picker's tree in its saved-text form: one line per node in tree order,
// the node's text behind one tab per level below the top, windows-1251, CR LF.
namespace NkTnVedTree {

struct Node
{
    QString text;
    int level = 0;
    int parent = -1; // index of the parent node; -1 for a top node
};

// The bounds of a tree text: its size, its nodes, its depth.
inline constexpr qsizetype kMaxBytes = 1024 * 1024;
inline constexpr int kMaxNodes = 20000;
inline constexpr int kMaxDepth = 12;

// Reads a tree text. False, with the reason in `error`, for a text beyond the bounds
// or a node more than one level below the node before it; `nodes` is then empty.
bool read(const QByteArray& bytes, QList<Node>& nodes, QString* error = nullptr);
// The tree in its saved-text form.
QByteArray write(const QList<Node>& nodes);
// A group's tree text from its resource, a byte beyond the bound at most (so that
// read refuses an overlong one); empty when the resource is missing.
QByteArray readResource(const QString& path);

// Whether a node can be picked: its first colon is its 11th character (a 10-digit
// commodity code).
bool pickable(const QString& text);
// The hint of a picked code: the parent's text, the separator (two blanks unless a
// group says otherwise), the node's text.
QString hintOf(const QList<Node>& nodes, int index, const QString& separator = QStringLiteral("  "));

} // namespace NkTnVedTree

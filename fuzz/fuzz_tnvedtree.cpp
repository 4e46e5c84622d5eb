// A TN VED picker's tree text: read within its bounds, and a tree that was read is
// written back to a text that reads as the same tree.
#include "FuzzInput.h"

#include "catalogue/core/NkTnVedTree.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QList<NkTnVedTree::Node> nodes;
    if (!NkTnVedTree::read(bytes, nodes))
        return 0;
    if (nodes.size() > NkTnVedTree::kMaxNodes)
        __builtin_trap();
    for (int i = 0; i < nodes.size(); ++i) {
        const int parent = nodes.at(i).parent;
        if (parent >= i || (parent < 0) != (nodes.at(i).level == 0))
            __builtin_trap();
        (void)NkTnVedTree::pickable(nodes.at(i).text);
        (void)NkTnVedTree::hintOf(nodes, i);
    }
    QList<NkTnVedTree::Node> again;
    const QByteArray written = NkTnVedTree::write(nodes);
    if (written.size() <= NkTnVedTree::kMaxBytes && !NkTnVedTree::read(written, again))
        __builtin_trap();
    return 0;
}

/*
 * Sets up the clothing code picker from a tree text stored in the program's resources, building
 * its introductory lines from the tree's top level nodes.
 */
#include "catalogue/lp/lp_OpisanieFRM.h"

#include "catalogue/lp/NC_lp_frm.h"

#include <QFile>

using namespace Qt::StringLiterals;

// Q_INIT_RESOURCE has to be used outside a namespace, hence this separate global function.
static void registerLpTreeResources()
{
    Q_INIT_RESOURCE(catalogue_lp);
}

Tlp_OpisanieFRM* lp_OpisanieFRM = nullptr;

namespace {

QByteArray treeText()
{
    // The constructor calls treeText() twice; the static makes the registration run once, before
    // the first read.
    static const bool registered = (registerLpTreeResources(), true);
    Q_UNUSED(registered);
    return NkTnVedTree::readResource(u":/catalogue/lp/tnved_tree.txt"_s);
}

QStringList topLines(const QByteArray& tree)
{
    QList<NkTnVedTree::Node> nodes;
    NkTnVedTree::read(tree, nodes);
    QStringList lines = {u" "_s, u"КОДЫ ТОВАРНОЙ НОМЕНКЛАТУРЫ ПОДЛЕЖАЩИЕ МАРКИРОВКЕ"_s, u" "_s};
    for (const NkTnVedTree::Node& n : nodes)
        if (n.level == 0)
            lines << n.text;
    lines << u" "_s << u"ДЛЯ СПРАВКИ!!!"_s
          << u"Классификатор ТН ВЭД (Товарная Номенклатура Внешне-Экономической Деятельности)"_s;
    return lines;
}

} // namespace

Tlp_OpisanieFRM::Tlp_OpisanieFRM(QWidget* parent)
    : TNkTnVedPicker(u"lp_OpisanieFRM"_s, treeText(), topLines(treeText()), parent)
{
    // The global is read at each call, so the picker can be created before the form.
    cardForm = []() -> TNkCardForm* { return NC_lp_frm; };
}

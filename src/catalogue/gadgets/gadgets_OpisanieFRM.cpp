/*
 * Shows the code tree of computers and phones and turns a pick into a category of the card form.
 * The picked node's code goes to takeTnVedPick, which selects the category and refills the form's
 * boxes from its lists.
 */
#include "catalogue/gadgets/gadgets_OpisanieFRM.h"

#include "catalogue/gadgets/NC_gadgets_frm.h"

#include <QFile>
#include <QTreeWidget>

using namespace Qt::StringLiterals;

static void registerGadgetsTreeResources()
{
    Q_INIT_RESOURCE(catalogue_gadgets);
}

Tgadgets_OpisanieFRM* gadgets_OpisanieFRM = nullptr;

QByteArray Tgadgets_OpisanieFRM::treeText()
{
    // Runs the registration once, ahead of the first resource read.
    static const bool registered = (registerGadgetsTreeResources(), true);
    Q_UNUSED(registered);
    return NkTnVedTree::readResource(u":/catalogue/gadgets/tnved_tree.txt"_s);
}

Tgadgets_OpisanieFRM::Tgadgets_OpisanieFRM(QWidget* parent)
    : TNkTnVedPicker(
          u"gadgets_OpisanieFRM"_s, treeText(),
          {u" "_s, u"КОДЫ ТОВАРНОЙ НОМЕНКЛАТУРЫ ПОДЛЕЖАЩИЕ МАРКИРОВКЕ НОУТБУКОВ И СМАРТФОНОВ"_s, u" "_s,
           u"Классификатор ТН ВЭД ЕАЭС (Товарная Номенклатура Внешне-Экономической Деятельности)"_s},
          parent)
{
    cardForm = []() -> TNkCardForm* { return NC_gadgets_frm; };
    choosesGroup = false;
    // The code chooses the category; the category's vocabulary, not the node's text,
    // fills the form's TN VED box.
    formTakes = [this](TNkCardForm& form) {
        // The item's UserRole data is its index in nodes(). The first ten characters of that
        // node's text are the code, so a text beginning with 8517110000 chooses category item 5.
        // Without a current item the form is left alone.
        QTreeWidgetItem* item = TreeView1->currentItem();
        auto* gadgets = qobject_cast<TNC_gadgets_frm*>(&form);
        if (item && gadgets)
            gadgets->takeTnVedPick(nodes().at(item->data(0, Qt::UserRole).toInt()).text.left(10));
        return false;
    };
    hintSeparator = u"\r\n"_s;
    saveName = u"ТН ВЭД НОУТБУКИ И СМАРТФОНЫ"_s;
}

/*
 * Sets up the footwear code picker on the common picker: passes it the embedded tree text and the
 * heading lines, and ties it to the footwear card form.
 */
#include "catalogue/shoes/shoes_OpisanieFRM.h"

#include "catalogue/shoes/NC_shoes_frm.h"

#include <QFile>
#include <QFrame>
#include <QPushButton>

using namespace Qt::StringLiterals;

static void registerShoesTreeResources()
{
    Q_INIT_RESOURCE(catalogue_shoes);
}

Tshoes_OpisanieFRM* shoes_OpisanieFRM = nullptr;

QByteArray Tshoes_OpisanieFRM::treeText()
{
    // Registration has to come before readResource, and treeText() is static, so it may be called
    // before a picker exists.
    static const bool registered = (registerShoesTreeResources(), true);
    Q_UNUSED(registered);
    return NkTnVedTree::readResource(u":/catalogue/shoes/tnved_tree.txt"_s);
}

Tshoes_OpisanieFRM::Tshoes_OpisanieFRM(QWidget* parent)
    : TNkTnVedPicker(u"shoes_OpisanieFRM"_s, treeText(),
                     {QString(),
                      u"КЛАССИФИКАТОР ТН ВЭД (Товарная Номенклатура Внешне-Экономической Деятельности)"_s,
                      QString(), u"64: Обувь, гетры и аналогичные изделия; их части"_s},
                     parent)
{
    // The global is read at each call, so a card form created after this picker is still found.
    cardForm = []() -> TNkCardForm* { return NC_shoes_frm; };
    hintSeparator = u"\r\n"_s;
    // A picked code makes the wizard of heading 6403 needless.
    formPicked = [](TNkCardForm& form) {
        // Another kind of card form fails the cast and is left alone.
        if (auto* shoes = qobject_cast<TNC_shoes_frm*>(&form))
            shoes->pNoTnVed->hide();
    };
    // Only the fur picker saves its tree.
    SpeedButton2->hide();
}

/*
 * Builds the soft-drinks code picker from a tree text held in the program's resources. The
 * constructor passes that text and the heading lines to the common picker, then supplies the test
 * for nodes that can be chosen and adjusts the window.
 */
#include "catalogue/softdrinks/softdrinks_OpisanieFRM.h"

#include <QPushButton>

using namespace Qt::StringLiterals;

static void registerSoftdrinksTreeResources()
{
    Q_INIT_RESOURCE(catalogue_softdrinks);
}

Tsoftdrinks_OpisanieFRM* softdrinks_OpisanieFRM = nullptr;

// Static because the constructor passes its result to the base class before the object itself
// exists. The resources are registered on the first call, ahead of the read.
QByteArray Tsoftdrinks_OpisanieFRM::treeText()
{
    static const bool registered = (registerSoftdrinksTreeResources(), true);
    Q_UNUSED(registered);
    return NkTnVedTree::readResource(u":/catalogue/softdrinks/tnved_tree.txt"_s);
}

bool Tsoftdrinks_OpisanieFRM::pickableNode(const QString& text)
{
    // Characters 10 to 12 follow a ten-digit code, so "2202100000 : ..." is refused here. Its
    // colon stands at index 11, where the group test on the first ten characters does not see it.
    if (text.mid(10, 3) == " : "_L1)
        return false;
    return !text.left(10).contains(u':');
}

Tsoftdrinks_OpisanieFRM::Tsoftdrinks_OpisanieFRM(QWidget* parent)
    : TNkTnVedPicker(u"softdrinks_OpisanieFRM"_s, treeText(),
                     {QString(), u"КОДЫ ТОВАРНОЙ НОМЕНКЛАТУРЫ ПОДЛЕЖАЩИЕ МАРКИРОВКЕ."_s, QString(),
                      u"01.09.2023 года - старт обязательной регистрации в системе маркировки Честный Знак и "
                      u"описание карточек товаров."_s,
                      u"01.12.2023 года - Первый этап маркировки безалкогольных напитков упакованных в "
                      u"стеклянную или полимерную потребительские упаковки"_s,
                      u"01.03.2024 года - Второй этап маркировки безалкогольных напитков упакованных в "
                      u"алюминиевые и полимерные банки "_s,
                      u"01.06.2024 года - Третий этап маркировки безалкогольных напитков и соков, в кегах, "
                      u"Tetra Pak и прочих видах упаковок"_s,
                      QString(), u"ДЛЯ СПРАВКИ!!!"_s,
                      u"Классификатор ТН ВЭД (Товарная Номенклатура Внешне-Экономической Деятельности)"_s},
                     parent)
{
    // The card form is left as it is: a pick reaches the main window only.
    pickable = &pickableNode;
    hintSeparator = u"\r\n"_s;
    // Only the title bar's system menu and maximize button.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    // This picker does not save its tree.
    SpeedButton2->hide();
}

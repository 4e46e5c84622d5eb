#include "catalogue/core/NkEditorTools.h"

#include "platform/DateBox.h"
#include "platform/StringGrid.h"
#include "platform/Widgets.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>

using namespace Qt::StringLiterals;

namespace NkCardKit {

QString OneLine(QString text)
{
    text.replace(u'\n', u' ').replace(u'\r', u' ').replace(u'\\', u'/');
    return text;
}

QString OneLineTrimmed(const QString& text)
{
    return OneLine(text.trimmed());
}

void OneLineCells(platform::StringGrid& grid, int rows)
{
    grid.beginUpdate();
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < grid.ColCount(); ++c) {
            const QString& text = grid.Cells(c, r);
            if (text.contains(u'\\') || text.contains(u'\n') || text.contains(u'\r'))
                grid.setCells(c, r, OneLine(text));
        }
    grid.endUpdate();
}

void SetItems(QComboBox* box, const QStringList& items, const QString& text)
{
    const QSignalBlocker quiet(box);
    box->clear();
    box->addItems(items);
    box->setEditText(text);
}

int FirstBeginning(const QComboBox* box, const QString& text)
{
    for (int i = 0; i < box->count(); ++i)
        if (box->itemText(i).startsWith(text))
            return i;
    return -1;
}

QDate DateOf(const QDateEdit* editor)
{
    if (!editor || (editor->date() == editor->minimumDate() && !editor->specialValueText().isEmpty()))
        return {};
    if (auto* box = qobject_cast<const platform::DateBox*>(editor); box && !box->impossibleDate().isEmpty())
        return {};
    return editor->date();
}

QString GtinWithoutLeadingZero(const QString& gtin)
{
    return gtin.size() == 14 && gtin.front() == u'0' ? gtin.mid(1) : gtin;
}

void ChooseEqual(QComboBox* box, const QString& text)
{
    box->setCurrentIndex(box->findText(text));
}

QPushButton* GtinSearchButton(QWidget* parent)
{
    QPushButton* button = platform::controls::button(parent, "sbSearchGTIN", QString());
    button->setIcon(button->style()->standardIcon(QStyle::SP_FileDialogContentsView));
    button->setFixedSize(24, 24);
    button->setToolTip(u"Заполнить реквизиты по ГТИН из Национального каталога"_s);
    return button;
}

void PlaceBeside(QWidget* box, QWidget* added)
{
    QWidget* holder = box->parentWidget();
    auto* grid = holder ? qobject_cast<QGridLayout*>(holder->layout()) : nullptr;
    const int at = grid ? grid->indexOf(box) : -1;
    if (at < 0)
        return;
    int row = 0, col = 0, rows = 0, cols = 0;
    grid->getItemPosition(at, &row, &col, &rows, &cols);
    auto* cell = new QWidget(holder);
    auto* line = new QHBoxLayout(cell);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(2);
    grid->removeWidget(box);
    line->addWidget(box, 1);
    line->addWidget(added);
    grid->addWidget(cell, row, col, rows, cols);
}

void ChangeTnvedGroup(QComboBox* groups, QComboBox* codes, QComboBox* categories, bool workingTable,
                      const std::function<void(int group)>& fill)
{
    bool ok = false;
    int group = groups->currentText().left(4).toInt(&ok);
    if (!ok)
        group = 0;
    fill(group);
    groups->setToolTip(groups->currentText());
    codes->setToolTip(codes->currentText());
    QApplication::processEvents();
    if (workingTable)
        return;
    if (codes->count() > 0) {
        const QSignalBlocker quiet(codes);
        codes->setCurrentIndex(0);
    }
    if (categories->count() > 0)
        categories->setCurrentIndex(0);
    codes->setToolTip(codes->currentText());
}

} // namespace NkCardKit

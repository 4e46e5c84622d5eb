/*
 * Limits chosen grid cells to whole numbers through an item delegate: the line editor of such a
 * cell takes digits only, and its text is normalised on the way to the model. Other cells keep the
 * behaviour of QStyledItemDelegate.
 */
#include "platform/WholeNumberCells.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>

using namespace Qt::StringLiterals;

namespace platform {

namespace {

class WholeNumberDelegate : public QStyledItemDelegate
{
public:
    WholeNumberDelegate(StringGrid& grid, CellEditFilter cells)
        : QStyledItemDelegate(&grid), m_grid(grid), m_cells(std::move(cells))
    {
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override
    {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        auto* line = qobject_cast<QLineEdit*>(editor);
        if (line && counts(index)) {
            line->setMaxLength(kWholeNumberDigits);
            line->setValidator(new QRegularExpressionValidator(
                QRegularExpression(u"[0-9]{0,%1}"_s.arg(kWholeNumberDigits)), line));
        }
        return editor;
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        auto* line = qobject_cast<QLineEdit*>(editor);
        if (line && counts(index)) {
            // Text loaded from the cell is not held to the validator, so it can still be
            // unacceptable here; the cell then keeps its value. Empty text passes, as the pattern
            // allows zero digits.
            if (line->hasAcceptableInput())
                model->setData(index, wholeNumberText(line->text()));
            return;
        }
        QStyledItemDelegate::setModelData(editor, model, index);
    }

private:
    bool counts(const QModelIndex& index) const
    {
        // The filter is asked in grid rows, fixed ones included: with one fixed row, model row 0
        // is passed as row 1.
        return m_cells && m_cells(index.column(), index.row() + m_grid.FixedRows());
    }

    StringGrid& m_grid;
    CellEditFilter m_cells;
};

} // namespace

QString wholeNumberText(const QString& typed)
{
    QString text = typed.trimmed();
    // Zeros alone come out empty: "007" gives "7", "000" gives "".
    while (text.startsWith(u'0'))
        text.remove(0, 1);
    return text;
}

void setWholeNumberCells(StringGrid& grid, CellEditFilter cells)
{
    // The view does not take ownership of its delegate; the grid deletes it as its parent.
    grid.setItemDelegate(new WholeNumberDelegate(grid, std::move(cells)));
}

} // namespace platform

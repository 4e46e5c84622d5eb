// The packaging levels of the card in the editor: the levels the catalogue holds for
// it, the group packs and transport boxes added here through the packaging-level
// dialog, and the added levels sent to moderation as one feed.
#include "catalogue/core/NK_ALL.h"
#include "catalogue/core/NkCardForm.h"
#include "catalogue/core/UpakForm.h"
#include "catalogue/core/UpakUnit.h"
#include "platform/Guarded.h"
#include "platform/JsonText.h"
#include "platform/KeyFilter.h"
#include "platform/StringGrid.h"
#include "platform/Wait.h"
#include "platform/Widgets.h"

#include <QAction>
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Keeps the packaging levels of one card in the grid sgUpak and sends the newly added ones to the
// catalogue. LoadUpakLevels fills the grid from a card that was read, and ShowUpakPanel titles and
// reveals it. The shared dialog works on the same grid through FormPackagingTable. Column 5, which
// has no title, carries the state everything depends on: rows marked kNew there are coloured, can
// be deleted and go into the feed, while the other rows are left alone. The panel also widens the
// editor while in use and narrows it again when left.
const QString kNew = u"Новая"_s;
const QString kConsumer = u"Потребительская"_s;
const QString kGroupPack = u"Групповая"_s;
const QStringList kUpakTitles{u"ГТИН"_s, u"Кол-во"_s, u"Тип"_s, u"Наименование упаковки"_s,
                              u"ГТИН в упаковке"_s};

// The card form as the packaging dialog sees it.
class FormPackagingTable : public UpakUnit::PackagingTable
{
public:
    // Takes plain pointers and owns none of them, so the widgets must outlive this object.
    FormPackagingTable(platform::StringGrid* grid, QLineEdit* feed, QWidget* send)
        : m_grid(grid), m_feed(feed), m_send(send)
    {
    }
    platform::StringGrid* sgUpak() override { return m_grid; }
    QLineEdit* edFeed() override { return m_feed; }
    QWidget* sbUpakModeration() override { return m_send; }

private:
    platform::StringGrid* m_grid;
    QLineEdit* m_feed;
    QWidget* m_send;
};

// The packaging-level dialog of the program; a card form made without the program's
// windows (the tests' own) gets one of its own.
TUpakForm& upakDialog(QWidget* owner)
{
    // Created on first need and then shared, so whoever opens it has to refill its contents, as
    // values from the previous use are still there.
    if (!UpakForm)
        UpakForm = new TUpakForm(owner);
    return *UpakForm;
}

} // namespace

// Builds the panel only for profiles with a packaging table. Without one it creates nothing, and
// the other methods take a null sgUpak as the sign to do nothing.
void TNkCardForm::buildUpakPanel()
{
    if (!m_profile.flags.packagingTable)
        return;
    pUpac = platform::make<QFrame>(tsDop, "pUpac");
    auto* v = new QVBoxLayout(pUpac);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(2);
    auto* head = new QHBoxLayout;
    head->addWidget(new QLabel(u"Упаковки"_s, pUpac));
    head->addStretch(1);
    const auto tool = [&](const char* name, QStyle::StandardPixmap icon, const QString& hint) {
        QPushButton* b = platform::controls::button(pUpac, name, QString());
        b->setIcon(style()->standardIcon(icon));
        b->setToolTip(hint);
        head->addWidget(b);
        return b;
    };
    sbAddUpac = tool("sbAddUpac", QStyle::SP_FileDialogNewFolder, u"Добавить уровень упаковки"_s);
    sbDelUpak = tool("sbDelUpak", QStyle::SP_TrashIcon, u"Удалить строку"_s);
    sbClearUpak = tool("sbClearUpak", QStyle::SP_DialogResetButton, u"Очистить набор"_s);
    sbUpakModeration = platform::controls::button(pUpac, "sbUpakModeration", u"на модерацию"_s);
    head->addWidget(sbUpakModeration);
    v->addLayout(head);
    sgUpak = platform::make<platform::StringGrid>(pUpac, "sgUpak");
    // Five columns have titles; the sixth holds the mark of an added level.
    sgUpak->setColCount(6);
    sgUpak->setSelectionBehavior(QAbstractItemView::SelectRows);
    sgUpak->setContextMenuPolicy(Qt::CustomContextMenu);
    sgUpak->setMinimumHeight(110);
    v->addWidget(sgUpak, 1);
    pmUpak = new QMenu(this);
    pmUpak->setObjectName(u"pmUpak"_s);
    nDelUpak = pmUpak->addAction(u"Удалить"_s);
    nDelUpak->setObjectName(u"nDelUpak"_s);
    // Titles in navy; the levels added here on light red.
    sgUpak->setCellStyle([this](int, int row, int role) -> QVariant {
        if (row == 0)
            return role == Qt::ForegroundRole ? QVariant(QColor(0, 0, 0x80)) : QVariant();
        if (sgUpak->Cells(5, row) != kNew)
            return {};
        if (role == Qt::BackgroundRole)
            return QColor(255, 221, 221);
        if (role == Qt::ForegroundRole)
            return QColor(Qt::black);
        return {};
    });
    connect(sbAddUpac, &QPushButton::clicked, this, platform::guarded(this, &TNkCardForm::sbAddUpacClick));
    connect(sbDelUpak, &QPushButton::clicked, this, platform::guarded(this, &TNkCardForm::sbDelUpakClick));
    connect(sbClearUpak, &QPushButton::clicked, this,
            platform::guarded(this, &TNkCardForm::sbClearUpakClick));
    connect(sbUpakModeration, &QPushButton::clicked, this,
            platform::guarded(this, &TNkCardForm::sbUpakModerationClick));
    connect(nDelUpak, &QAction::triggered, this, platform::guarded(this, &TNkCardForm::nDelUpakClick));
    connect(sgUpak, &platform::StringGrid::cellClicked, this,
            platform::guarded([this](int, int) { sgUpakClick(); }));
    connect(sgUpak, &platform::StringGrid::cellDoubleClicked, this,
            platform::guarded([this](int, int) { sgUpakDblClick(); }));
    // The press that asks for the menu has chosen the row it is over.
    connect(sgUpak, &QWidget::customContextMenuRequested, this, platform::guarded([this](const QPoint& at) {
                // Runs the click handling first, since that decides whether the delete entry is
                // visible for this row.
                sgUpakClick();
                pmUpak->popup(sgUpak->viewport()->mapToGlobal(at));
            }));
    platform::onLeave(sgUpak, platform::guarded(this, &TNkCardForm::sgUpakExit));
    // Comes after the grid and the button, whose pointers it takes. The map receives only a plain
    // pointer while m_packTable keeps the ownership, so the entry is good only as long as this
    // form lives.
    m_packTable = std::make_unique<FormPackagingTable>(sgUpak, edFeed, sbUpakModeration);
    UpakUnit::packagingForms.insert(m_profile.groupCode, m_packTable.get());
    ClearSgUpak();
}

// sbAddUpac is left out on purpose of use: a level can be added even when there is none to delete
// or send.
void TNkCardForm::showUpakButtons(bool shown)
{
    sbDelUpak->setVisible(shown);
    sbClearUpak->setVisible(shown);
    sbUpakModeration->setVisible(shown);
}

void TNkCardForm::setUpakWidth(int width)
{
    if (Splitter1) {
        // Beside a splitter the editor is moved to the width, as the user could move it.
        const QList<int> sizes = Splitter1->sizes();
        const int total = sizes.value(0) + sizes.value(1);
        // The second part gives up what the first gains: sizes 400 and 600 with a width of 460
        // become 460 and 540. A width beyond the total leaves the second part at 0, not below.
        Splitter1->setSizes({width, std::max(0, total - width)});
        // QSplitter does not emit splitterMoved for setSizes, so the handler is called by hand.
        Splitter1Moved();
        return;
    }
    PageControl1->setFixedWidth(width);
}

// Returns the grid to its resting state: a single row, kept for the titles, with the panel and its
// buttons hidden. ShowUpakPanel is needed to bring it back.
void TNkCardForm::ClearSgUpak()
{
    if (!sgUpak)
        return;
    sgUpak->clearCells();
    sgUpak->setFixedRows(0);
    sgUpak->setRowCount(1);
    sgUpak->setShowGrid(false);
    sgUpak->setDefaultRowHeight(sgUpak->fontMetrics().height() + 6);
    showUpakButtons(false);
    nDelUpak->setVisible(false);
    pUpac->hide();
}

// Works in two passes: the levels make the rows, then the attributes fill in names and contents by
// GTIN, which needs all rows to exist. The panel stays hidden until ShowUpakPanel.
void TNkCardForm::LoadUpakLevels(const NkCardAnswers::Card& card)
{
    if (!sgUpak)
        return;
    // A card read after another starts from the empty table: the other card's levels
    // are no contents a level of this one can name.
    ClearSgUpak();
    // A card without levels leaves the GTIN box blank and open for entry, undoing the lock an
    // earlier card may have set.
    if (card.levels.isEmpty()) {
        acGtinBox->setEditText(QString());
        acGtinBox->setEnabled(true);
        return;
    }
    sgUpak->setShowGrid(true);
    sgUpak->setDefaultRowHeight(m_profile.sizes.rowHeight);
    for (const NkCardAnswers::Level& level : card.levels) {
        const int row = sgUpak->RowCount();
        sgUpak->setRowCount(row + 1);
        sgUpak->setCells(0, row, level.value);
        sgUpak->setCells(1, row, level.multiplier);
        sgUpak->setCells(2, row, UpakUnit::LevelUpakText(level.level));
        // The trade unit's GTIN is the card's own, so it is shown in the box and locked. Its name
        // starts as the card's name and is replaced if an attribute below carries one.
        if (level.level == "trade-unit"_L1) {
            acGtinBox->setEditText(level.value);
            acGtinBox->setEnabled(false);
            sgUpak->setCells(3, row, card.name);
        }
    }
    // The name and the contents the catalogue keeps for each level, bound to its GTIN.
    for (const NkCardAnswers::Attr& a : card.attrs) {
        // Other attributes give -1 and are skipped, as are those not bound to a GTIN. Only the
        // first row with that GTIN is filled.
        const int col = a.id == "4424"_L1 ? 3 : a.id == "13763"_L1 ? 4 : -1;
        if (col < 0 || a.gtin.isEmpty())
            continue;
        for (int row = 1; row < sgUpak->RowCount(); ++row)
            if (sgUpak->Cells(0, row) == a.gtin) {
                sgUpak->setCells(col, row, a.value);
                break;
            }
    }
}

void TNkCardForm::ShowUpakPanel()
{
    if (!sgUpak)
        return;
    pUpac->show();
    // Keeps at least one row, blank if need be, below the title row that is fixed at the end.
    if (sgUpak->RowCount() < 2)
        sgUpak->setRowCount(2);
    for (int col = 0; col < kUpakTitles.size(); ++col)
        sgUpak->setCells(col, 0, kUpakTitles.at(col));
    for (int col = 0; col < sgUpak->ColCount(); ++col)
        fitGridColumn(*sgUpak, col);
    sgUpak->setFixedRows(1);
}

// Opens the dialog for a new level. It needs a card id, so nothing happens for a card without one.
// Every level in the grid is offered as possible contents, and the names of the consumer levels
// are the starting text.
void TNkCardForm::sbAddUpacClick()
{
    if (!sgUpak || edGoodId->text().isEmpty())
        return;
    TUpakForm& dialog = upakDialog(this);
    dialog.opener = m_packTable.get();
    dialog.edGoodId->setText(edGoodId->text());
    dialog.edGtinUpak->clear();
    dialog.cbPrefix->setCurrentIndex(0);
    dialog.cbGtinUpak->clear();
    for (int row = 1; row < sgUpak->RowCount(); ++row)
        dialog.cbGtinUpak->addItem(sgUpak->Cells(0, row));
    // An empty list has no entry to select, hence -1.
    dialog.cbGtinUpak->setCurrentIndex(dialog.cbGtinUpak->count() > 0 ? 0 : -1);
    QStringList names;
    for (int row = 1; row < sgUpak->RowCount(); ++row)
        if (sgUpak->Cells(2, row) == kConsumer)
            names << sgUpak->Cells(3, row);
    dialog.mmName->setPlainText(names.join(u'\n'));
    dialog.cbLevel->setCurrentIndex(0);
    dialog.cbLevelSelect();
    dialog.ShowModal();
}

// Reopens a level in the dialog with its own values. The title row and consumer levels are
// ignored; any type other than the group pack is opened as the second entry of cbLevel.
void TNkCardForm::sgUpakDblClick()
{
    if (!sgUpak || edGoodId->text().isEmpty())
        return;
    const int row = sgUpak->Row();
    if (row < 1 || row >= sgUpak->RowCount() || sgUpak->Cells(2, row) == kConsumer)
        return;
    TUpakForm& dialog = upakDialog(this);
    dialog.opener = m_packTable.get();
    dialog.edGoodId->setText(edGoodId->text());
    dialog.cbLevel->setCurrentIndex(sgUpak->Cells(2, row) == kGroupPack ? 0 : 1);
    dialog.cbLevelSelect();
    dialog.edGtinUpak->setText(sgUpak->Cells(0, row));
    dialog.mmName->setPlainText(sgUpak->Cells(3, row));
    // The quantity set next leaves the level's own name as it is.
    dialog.cbNoCange->setChecked(true);
    // The order matters: the name is already set, and the box ticked just before protects it while
    // the quantity changes. It is cleared afterwards so that the user's own edits act normally.
    dialog.edKolUpak->setText(sgUpak->Cells(1, row));
    dialog.cbNoCange->setChecked(false);
    dialog.cbGtinUpak->clear();
    // Combo positions are one less than grid rows. If row 3 holds the GTIN of row 1 as its
    // contents, position 0 is chosen; if nothing matches, the level's own position stays.
    int chosen = row - 1;
    for (int r = 1; r < sgUpak->RowCount(); ++r) {
        dialog.cbGtinUpak->addItem(sgUpak->Cells(0, r));
        if (sgUpak->Cells(0, r) == sgUpak->Cells(4, row))
            chosen = r - 1;
    }
    dialog.cbGtinUpak->setCurrentIndex(chosen);
    dialog.ShowModal();
}

// Deletes the selected row only if it was added here; levels from the catalogue cannot be removed
// this way.
void TNkCardForm::sbDelUpakClick()
{
    if (!sgUpak)
        return;
    const int row = sgUpak->Row();
    if (row < 1 || row >= sgUpak->RowCount() || sgUpak->Cells(5, row) != kNew)
        return;
    for (int col = 0; col < sgUpak->ColCount(); ++col)
        sgUpak->setCells(col, row, QString());
    DeleteARow(sgUpak, row);
    // The buttons go once the last added level is gone, as nothing is left to delete or send.
    bool anyNew = false;
    for (int r = 1; r < sgUpak->RowCount(); ++r)
        anyNew = anyNew || sgUpak->Cells(5, r) == kNew;
    if (!anyNew)
        showUpakButtons(false);
    int sum = 0;
    for (int col = 0; col < sgUpak->ColCount(); ++col) {
        fitGridColumn(*sgUpak, col);
        sum += std::max(0, sgUpak->ColWidths(col));
    }
    // Column widths totalling 500 give 520, while 300 gives the minimum of 460.
    setUpakWidth(std::max(sum + 20, 460));
}

void TNkCardForm::nDelUpakClick()
{
    sbDelUpakClick();
}

// Removes every added level and keeps the catalogue's. It goes from the bottom up so that a
// deletion does not move rows still to be checked.
void TNkCardForm::sbClearUpakClick()
{
    if (!sgUpak)
        return;
    for (int row = sgUpak->RowCount() - 1; row >= 1; --row)
        if (sgUpak->Cells(5, row) == kNew) {
            for (int col = 0; col < sgUpak->ColCount(); ++col)
                sgUpak->setCells(col, row, QString());
            DeleteARow(sgUpak, row);
        }
    showUpakButtons(false);
}

// Widens the editor to show the five titled columns, with the profile's margin and least width,
// and offers deletion only on an added row. sgUpakExit takes the width back.
void TNkCardForm::sgUpakClick()
{
    if (!sgUpak)
        return;
    int sum = 0;
    for (int col = 0; col < 5; ++col)
        sum += std::max(0, sgUpak->ColWidths(col));
    setUpakWidth(std::max(sum + m_profile.sizes.packMargin, m_profile.sizes.packLeast));
    const int row = sgUpak->Row();
    const bool added = row >= 1 && row < sgUpak->RowCount() && sgUpak->Cells(5, row) == kNew;
    sbDelUpak->setVisible(added);
    nDelUpak->setVisible(added);
}

void TNkCardForm::sgUpakExit()
{
    if (sgUpak)
        setUpakWidth(m_profile.sizes.packRest);
}

// Collects the added levels, posts them as one feed, stores the returned feed id and, after a
// pause, asks once for its status. Each failure shows its own message and ends the run before an
// id is stored.
void TNkCardForm::sbUpakModerationClick()
{
    if (!sgUpak)
        return;
    QList<UpakUnit::AddedLevel> added;
    // Runs parallel to `added`, because the feed reports a bad level by its position there. With
    // added levels in rows 3 and 4, position 1 leads back to row 4.
    QList<int> rows;
    for (int row = 1; row < sgUpak->RowCount(); ++row)
        if (sgUpak->Cells(5, row) == kNew) {
            added.append({sgUpak->Cells(0, row), sgUpak->Cells(1, row), sgUpak->Cells(2, row),
                          sgUpak->Cells(3, row), sgUpak->Cells(4, row)});
            rows << row;
        }
    // Stays at -1 if the feed fails for another reason than a quantity, and the message is chosen
    // by that.
    int bad = -1;
    const std::optional<QString> feed =
        UpakUnit::LevelsFeedJson(edGoodId->text(), acGtinBox->currentText(), added, &bad);
    if (!feed) {
        // A feed with such a value would not be the card's JSON at all.
        platform::prompt().showMessage(
            bad < 0 ? u"Карточка товара не найдена в национальном каталоге: откройте упаковку из сохраненной "
                      u"карточки"_s
                    : u"Количество в упаковке должно быть числом (строка "_s + QString::number(rows.at(bad)) +
                          u')');
        return;
    }
    platform::pumpEvents();
    const NK_ALL::Answer a = NK_ALL::PostFeed(*feed, host.token ? host.token() : QString());
    if (a.code == 0) {
        platform::prompt().showMessage(u"Не удалось добавить упаковки. Национальный каталог не доступен"_s);
        return;
    }
    const auto rest = [this] {
        if (m_profile.switches.packRestAfterSend)
            setUpakWidth(m_profile.sizes.packRest);
    };
    if (a.code != 200) {
        platform::prompt().showMessage(u"Ошибка ("_s + QString::number(a.code) +
                                       u") при отправке упаковок на модерацию. "_s + HttpResultText(a.code));
        rest();
        return;
    }
    // An answer without its feed id tells of no feed either: nothing is written then.
    const QString feedId = NkCardAnswers::FeedIdOf(a.text);
    if (a.text.trimmed().isEmpty() || feedId.isEmpty()) {
        platform::prompt().showMessage(u"Пришел пустой ответ при добавлении упаковок. Попробуйте позже"_s);
        return;
    }
    // Stored before the message and the pause, so the id is kept even if the form is closed
    // meanwhile.
    NK_ALL::WriteFeedId(feedId);
    platform::prompt().showMessage(
        u"Упаковки успешно созданы и отправлены на модерацию. Присвоен feed_id "_s + feedId);
    // Closed within the wait, the form drops the status it was waiting for.
    const int closings = m_closings;
    platform::pumpEvents();
    pause(5000);
    platform::pumpEvents();
    if (m_closings != closings) {
        rest();
        return;
    }
    platform::prompt().showMessage(NK_ALL::FeedStatusText(feedId, host.token ? host.token() : QString()));
    rest();
}

// The card lists of the session window: the participant's cards of the current group
// from the operator's True API, shown in the session grid and kept in the GTIN list file.
#include "catalogue/core/CardLists.h"
#include "catalogue/core/SuzCatalogue.h"
#include "common/GtinList.h"
#include "common/MainHelpers.h"
#include "common/MainParts.h"
#include "common/Shoes.h"
#include "common/SuzUnit.h"
#include "operator/ProductRequests.h"
#include "operator/SUZ_Form.h"
#include "operator/SessionGrid.h"
#include "operator/SessionHelpers.h"
#include "platform/Guarded.h"
#include "platform/Prompt.h"
#include "platform/StringGrid.h"
#include "platform/Wait.h"
#include "platform/Widgets.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QToolButton>

#include <optional>

using namespace Qt::StringLiterals;
using platform::ModalResult;

namespace {

// ViewGtinGrupp compares this with the text of cbGrupp character by character, spaces and commas
// included. If the caption in the box changes and this does not, the allLp option stops having an
// effect.
const QString kCaptionLp3v = u"ОДЕЖДА ( 1 СЛОЙ, ДЕТСКАЯ)"_s;

// Read afresh on every call, so a change of group takes effect at the next use. Empty while the
// main window or its group box does not exist.
QString groupCaption()
{
    return MainParts && MainParts->cbGrupp ? MainParts->cbGrupp->currentText() : QString();
}

QString innText()
{
    return MainParts && MainParts->INN_CZ ? MainParts->INN_CZ->text() : QString();
}

// The layout that holds the widget directly, searched from `layout` down.
QBoxLayout* holderOf(QLayout* layout, QWidget* w)
{
    if (!layout)
        return nullptr;
    // indexOf finds only direct items. A widget held by a layout that is not a box layout gives
    // null from the cast, and buildCardListControls then leaves out the insertion.
    if (layout->indexOf(w) >= 0)
        return qobject_cast<QBoxLayout*>(layout);
    // itemAt(i)->layout() is null for widgets and spacers; the null test at the top of the
    // recursion ends those branches.
    for (int i = 0; i < layout->count(); ++i)
        if (QBoxLayout* inner = holderOf(layout->itemAt(i)->layout(), w))
            return inner;
    return nullptr;
}

void showIf(QWidget* w, bool on)
{
    if (w)
        w->setVisible(on);
}

} // namespace

TSuzCatalogue::~TSuzCatalogue()
{
    // The global is cleared only while it still points here, so a part installed later in its
    // place is left alone.
    if (SuzCardList == this)
        SuzCardList = nullptr;
    // The callback captures this object, so it has to go with it; left in the slot, it would run
    // on a destroyed part.
    SessionGrid::slot(SessionGrid::Mode::GTIN).buttons = nullptr;
}

// Adds the two extra controls to the page of sbGetGtin and connects them together with the form's
// own ones. Missing form controls are tolerated: without cbOnlyPub the new controls are created
// but not placed in a layout.
void TSuzCatalogue::buildCardListControls()
{
    TSUZ_Form& f = m_form;
    QWidget* page = f.sbGetGtin ? f.sbGetGtin->parentWidget() : &f;
    cbSubAkk = new QCheckBox(u"В том числе предоставленные по субаккаунту"_s, page);
    cbSubAkk->setObjectName(u"cbSubAkk"_s);
    sbViewGtin = new QToolButton(page);
    sbViewGtin->setObjectName(u"sbViewGtin"_s);
    sbViewGtin->setText(u"Показать сохраненные GTIN"_s);
    sbViewGtin->setToolTip(u"Показать сохраненные GTIN"_s);
    if (f.cbOnlyPub) {
        f.cbOnlyPub->setToolTip(u"Только опубликованные карточки готовые ко вводу в оборот"_s);
        // Positions are looked up again after the first insertion: with cbOnlyPub at index 2,
        // cbSubAkk goes to 3 and sbViewGtin to 4.
        if (QBoxLayout* box = holderOf(page->layout(), f.cbOnlyPub)) {
            box->insertWidget(box->indexOf(f.cbOnlyPub) + 1, cbSubAkk);
            box->insertWidget(box->indexOf(cbSubAkk) + 1, sbViewGtin);
        }
        connect(f.cbOnlyPub, &QCheckBox::clicked, this,
                platform::guarded(this, &TSuzCatalogue::cbOnlyPubClick));
    }
    if (f.sbGetGtin)
        connect(f.sbGetGtin, &QToolButton::clicked, this,
                platform::guarded(this, &TSuzCatalogue::sbGetGtinClick));
    connect(sbViewGtin, &QToolButton::clicked, this,
            platform::guarded(this, &TSuzCatalogue::sbViewGtinClick));
    // The clicked signal does not report the starting state of the box, so the button's caption is
    // set once by hand.
    cbOnlyPubClick();
    SessionGrid::slot(SessionGrid::Mode::GTIN).buttons = [this] {
        showIf(m_form.pKnopki, true);
        showIf(m_form.sbOpenXls, true);
        showIf(m_form.sbSaveGtinXls, true);
    };
}

QString TSuzCatalogue::listFile() const
{
    // The path follows from the group, the product group code and the INN as they are now. A list
    // is found again only under the same three values, which is why saving and loading both go
    // through this method.
    return GtinList::listFile(groupCaption(), Shoes::KodTG, innText());
}

GroupForms::CardForm* TSuzCatalogue::cardForm() const
{
    // An empty std::function would throw when called, hence the test. Null tells ViewGtinGrupp and
    // TitleGtinGrupp to use the common parser and titles.
    return m_controls.cardForm ? m_controls.cardForm(groupCaption()) : nullptr;
}

void TSuzCatalogue::cbOnlyPubClick()
{
    QToolButton* b = m_form.sbGetGtin;
    if (!b || !m_form.cbOnlyPub)
        return;
    b->setText(m_form.cbOnlyPub->isChecked() ? u"Запросить опубликованные карточки"_s
                                             : u"Запросить все карточки"_s);
}

// Reads one answer into GtinList without clearing it first. That lets requestBlocks call this once
// per block, and it obliges the callers to clear the list before a new request.
bool TSuzCatalogue::ViewGtinGrupp(const QString& answer)
{
    if (GroupForms::CardForm* form = cardForm()) {
        // The option counts for this single caption; for any other group the flag is false
        // whatever allLp would return.
        const bool allGroups = groupCaption() == kCaptionLp3v && m_controls.allLp && m_controls.allLp();
        QStringList gtins;
        const bool held = form->ViewGtinNK(
            answer, allGroups, m_form.cbOnlyPub && m_form.cbOnlyPub->isChecked(), GtinList, gtins);
        // The list is local to this call, so the box receives the GTINs of this answer alone and
        // earlier blocks are not added twice. They are added whether or not the answer counts as
        // held.
        if (cbGtin)
            cbGtin->addItems(gtins);
        return held;
    }
    return ParseGtinList(answer);
}

bool TSuzCatalogue::ParseGtinList(const QString& answer)
{
    QStringList gtins;
    const bool held = CardLists::ParseGtinList(
        answer, Shoes::KodTG, m_form.cbOnlyPub && m_form.cbOnlyPub->isChecked(), GtinList, gtins);
    if (cbGtin)
        cbGtin->addItems(gtins);
    return held;
}

void TSuzCatalogue::TitleGtinGrupp()
{
    if (GroupForms::CardForm* form = cardForm())
        form->TitleSUZGrid(*m_form.sgZakaz);
    else
        TitleGtinGrid();
}

// Writes the common titles into row 0 and fits the widths. The column count must be set
// beforehand, because titles beyond the last column are dropped and columns without a title keep
// what row 0 held.
void TSuzCatalogue::TitleGtinGrid()
{
    platform::StringGrid& g = *m_form.sgZakaz;
    // A column that comes out narrower than 10 is given the width -1; sbViewGtinClick applies the
    // same rule.
    const auto fitAndHide = [&g] {
        for (int col = 0; col < g.ColCount(); ++col) {
            SUZ_Unit::AutoSizeZakazGridColumn(g, col);
            if (g.ColWidths(col) < 10)
                g.setColWidths(col, -1);
        }
    };
    fitAndHide();
    const QStringList titles = CardLists::TitleGtinGrid(Shoes::KodTG);
    for (int col = 0; col < titles.size() && col < g.ColCount(); ++col)
        g.setCells(col, 0, titles[col]);
    // Fitted again because the header texts have changed since the first pass.
    fitAndHide();
}

// ---- the request

void TSuzCatalogue::sbGetGtinClick()
{
    // requestBlocks pumps events between blocks, so a second click can arrive during a request; it
    // is turned away here while the program reports itself busy.
    if (platform::isBusy() || !MainParts || !MainParts->INN_CZ)
        return;
    QLineEdit* inn = MainParts->INN_CZ;
    // An INN has 10 digits for an organisation and 12 for a person. The length is tested before
    // the check digits so that an unfinished number gets its own message.
    if (inn->text().size() != 10 && inn->text().size() != 12) {
        platform::prompt().showMessage(u"Для получения списка GTIN нужен ИНН собственника."_s);
        inn->setFocus();
        return;
    }
    if (!Shoes::CheckINN(inn->text())) {
        platform::prompt().showMessage(u"Введен некорректный ИНН собственника"_s);
        platform::paintBase(inn, QColor(255, 221, 221));
        inn->setFocus();
        return;
    }
    // The question comes up only when a list is already stored for this group and INN, since a
    // successful request writes over that file. Answering No shows the stored list instead.
    const QString file = listFile();
    if (!file.isEmpty() && QFile::exists(file) &&
        platform::prompt().messageBox(u"Для Вашего ИНН уже есть сохраненные GTIN.\r\n\r\n"
                                      u"Вы уверены, что хотите запросить их заново?"_s,
                                      u"Подтверждение запроса GTIN"_s,
                                      platform::Button::Yes | platform::Button::No,
                                      platform::MsgType::Confirmation) == ModalResult::No) {
        sbViewGtinClick();
        return;
    }
    // Shown and Stopped both end the click. NotShown, meaning an error or no published cards,
    // falls through to the search over all cards below.
    if (m_form.cbOnlyPub && m_form.cbOnlyPub->isChecked()) {
        const ListResult published = publishedGtins();
        if (published != ListResult::NotShown)
            return;
    }

    platform::ScopedHourglass busy;
    platform::StringGrid& g = *m_form.sgZakaz;
    // The grid is emptied before the first request, so after a failure the old cards are gone and
    // lbErr holds the reason.
    SUZ_Unit::ClearSgZakaz(g, *m_form.sgZakazShad);
    SUZ_Unit::GridMode = SessionGrid::Mode::GTIN;
    if (cbGtin)
        cbGtin->clear();
    m_form.lbErr->clear();
    // This first request asks for a single card, just to learn how many there are; the cards
    // themselves come with the second request.
    const SUZ_Unit::TrueApiAnswer first =
        SUZ_Unit::ProductSearchTrueApi(1, 0, 0, Shoes::KodTG, Shoes::TokenCRPT);
    // Code 0 stands for no answer at all, so there is no text from the server to show.
    if (first.code == 0) {
        m_form.lbErr->setText(u"Сервер честного знака не отвечает или отсутствует интернет"_s);
        return;
    }
    if (first.code != 200 && first.answer.startsWith(u"ОШИБКА!"_s)) {
        m_form.lbErr->setText(first.answer);
        return;
    }
    const int total = CardLists::total(first.answer, CardLists::kPage);
    GtinList.clear();
    const SUZ_Unit::TrueApiAnswer page =
        SUZ_Unit::ProductSearchTrueApi(CardLists::kPage, 0, 0, Shoes::KodTG, Shoes::TokenCRPT);
    if (page.code != 200 && page.answer.startsWith(u"ОШИБКА!"_s)) {
        m_form.lbErr->setText(page.answer);
        return;
    }
    if (!ViewGtinGrupp(page.answer))
        return;
    // The total serves this message alone: 10,000 cards pass silently, 10,001 bring it up. The
    // first page is shown and saved in either case.
    if (total > CardLists::kPage)
        platform::prompt().showMessage(u"У Вас описано "_s + QString::number(total) + u" карточек\r\n"_s +
                                       u"Получить более 10 000 ГТИН методами API ГИС МТ не возможно\r\n"_s +
                                       u"Используйте методы национального каталога"_s);
    // An answer can be accepted and still yield no lines. Stopping here keeps the saved file from
    // being replaced by an empty list.
    if (GtinList.isEmpty()) {
        platform::prompt().showMessage(u"Карточки товаров для заказа кодов не найдены"_s);
        return;
    }
    showLines(30,
              u"У Вас не достаточно прав для сохранения файлов в папку с программой \r\n"
              u"Перенесите папку с программой на рабочий стол или в \"Мои документы\""_s,
              true);
}

// Folds Stopped and NotShown into false. A caller that must tell the user's stop from a failure
// needs publishedGtins itself, as sbGetGtinClick does.
bool TSuzCatalogue::GetPublishedGtins()
{
    return publishedGtins() == ListResult::Shown;
}

// Asks for the count, then for pages of GTINs, and has requestBlocks fetch the card data of each
// page into GtinList; showLines then displays and saves the result. The return value steers
// sbGetGtinClick: NotShown lets it go on to the search over all cards, Stopped does not.
TSuzCatalogue::ListResult TSuzCatalogue::publishedGtins()
{
    // Held in an optional so that the hourglass can be ended before a message box and started
    // again after the answer.
    std::optional<platform::ScopedHourglass> busy(std::in_place);
    TSUZ_Form& f = m_form;
    platform::StringGrid& g = *f.sgZakaz;
    SUZ_Unit::ClearSgZakaz(g, *f.sgZakazShad);
    SUZ_Unit::GridMode = SessionGrid::Mode::GTIN;
    if (cbGtin)
        cbGtin->clear();
    f.lbErr->clear();
    const bool subAccounts = cbSubAkk && cbSubAkk->isChecked();
    const SUZ_Unit::TrueApiAnswer first =
        SUZ_Unit::ProductGtinTrueApi(subAccounts, 1, 0, Shoes::KodTG, Shoes::TokenCRPT);
    if (first.code != 200) {
        f.PrintErrorTrueApi(first.answer, first.code);
        return ListResult::NotShown;
    }
    const int total = CardLists::total(first.answer, 0);
    if (total == 0) {
        busy.reset();
        SUZ_Unit::MessageDlgCenter(u"У Вас нет опубликованных карточек для товарной группы "_s +
                                       groupCaption(),
                                   platform::MsgType::Information, platform::Button::OK);
        return ListResult::NotShown;
    }
    // The count comes from the answer and decides the number of pages and the range of the bar, so
    // an excessive one is refused before either is computed. Stopped is returned so that the full
    // search does not follow.
    if (total > CardLists::kMaxTotal) {
        busy.reset();
        f.lbErr->setText(u"Ответ ГИС МТ не принят: количество карточек "_s + QString::number(total) +
                         u" больше допустимого ("_s + QString::number(CardLists::kMaxTotal) + u")"_s);
        platform::prompt().showMessage(f.lbErr->text());
        return ListResult::Stopped;
    }
    GtinList.clear();
    g.setRowCount(2);
    g.setColCount(25);
    g.setFixedRows(1);
    g.setFixedCols(1);
    g.setShowGrid(true);
    QProgressBar* bar = m_controls.pbStat;
    const auto resetBar = [bar] {
        if (bar) {
            bar->setValue(bar->minimum());
            bar->hide();
        }
    };
    int progress = 0;
    const auto startBar = [&](int maximum) {
        // Starts at 1, and requestBlocks adds one before it sets the bar, so the first finished
        // block shows as 2.
        progress = 1;
        if (bar) {
            bar->setRange(0, maximum);
            bar->setValue(progress);
            bar->show();
        }
    };
    // One page of the published GTINs and its blocks; false when the user stopped.
    const auto onePage = [&](int limit, int pageNo, bool failureEnds, bool& failed) {
        // With failureEnds, used for single-page runs, a refused or empty page sets failed and the
        // whole call ends as NotShown. In the run over many pages it is false: a refused page is
        // reported and the next one is tried. The return value is separate and says whether to go
        // on.
        failed = false;
        const SUZ_Unit::TrueApiAnswer page =
            SUZ_Unit::ProductGtinTrueApi(subAccounts, limit, pageNo, Shoes::KodTG, Shoes::TokenCRPT);
        if (page.code != 200) {
            f.PrintErrorTrueApi(page.answer, page.code);
            failed = failureEnds;
            // A stopped request ends the list with that one message: every later page
            // would end as stopped too, each with its own box.
            return !platform::operationStopped();
        }
        const QStringList gtins = CardLists::gtinsOf(page.answer);
        if (gtins.isEmpty()) {
            if (failureEnds) {
                f.lbErr->setText(u"У Вас нет опубликованных карточек"_s);
                failed = true;
            }
            return true;
        }
        // For a single page, 2,500 GTINs in blocks of 1,000 give 2 + 2 = 4: the bar starts at 1
        // and three blocks take it to 4. In a run of many pages 10 steps were reserved per page,
        // so the same page changes the maximum by 2 - 9 = -7 and leaves the 3 steps it needs. A
        // full page of 10 blocks changes nothing.
        if (bar) {
            if (failureEnds)
                bar->setMaximum(int(gtins.size() / CardLists::kBlock) + 2);
            else if (gtins.size() / CardLists::kBlock < 10)
                bar->setMaximum(bar->maximum() + int(gtins.size() / CardLists::kBlock) - 9);
        }
        return requestBlocks(gtins, progress);
    };

    bool failed = false;
    bool going = true;
    if (total <= CardLists::kPage) {
        startBar(12);
        going = onePage(total, 0, true, failed);
    } else {
        busy.reset();
        const ModalResult answer = SUZ_Unit::MessageDlgCenter(
            u"У Вас описано более 10 000 GTIN ( Всего "_s + QString::number(total) + u" )\r\n"_s +
                u"Вы уверены что хотите запросить все карточки?"_s,
            platform::MsgType::Warning,
            platform::Button::Yes | platform::Button::No | platform::Button::Cancel);
        busy.emplace();
        if (answer == ModalResult::Yes) {
            // Rounded up: 20,000 cards make 2 pages, 20,001 make 3. Pages are numbered from 0.
            const int pages = total / CardLists::kPage + (total % CardLists::kPage ? 1 : 0);
            startBar(pages * 10);
            for (int j = 0; j < pages && going; ++j)
                going = onePage(CardLists::kPage, j, false, failed);
        } else if (answer == ModalResult::No) {
            // No does not cancel: it fetches the first 10,000 cards only. Cancelling is the branch
            // below.
            startBar(12);
            going = onePage(CardLists::kPage, 0, true, failed);
        } else {
            resetBar();
            return ListResult::Stopped;
        }
    }
    resetBar();
    // A stopped request discards the lines gathered so far and never reaches showLines, so the
    // saved file keeps its former list.
    if (!going) {
        GtinList.clear();
        return ListResult::Stopped;
    }
    if (failed)
        return ListResult::NotShown;
    // Catches the run in which every page or block failed or was skipped, since failed stays false
    // when there are many pages.
    if (GtinList.isEmpty()) {
        f.lbErr->setText(u"Опубликованных карточек не найдено"_s);
        return ListResult::NotShown;
    }
    // Ended first because showLines opens a message box when the file cannot be written.
    busy.reset();
    showLines(23, u"Не удалось сохранить список товаров в папке с программой"_s, false);
    return ListResult::Shown;
}

bool TSuzCatalogue::requestBlocks(const QStringList& gtins, int& progress)
{
    const QList<QStringList> blocks = CardLists::blocks(gtins);
    for (qsizetype b = 0; b < blocks.size(); ++b) {
        // Counted per block, so trouble with one block does not use up the attempts of the next.
        int failures = 0;
        for (;;) {
            int code = 0;
            QString answer;
            m_form.GetInfoGtinTrueApi(blocks[b], Shoes::TokenCRPT, code, answer);
            if (code == 200) {
                // Only a received block moves the bar; a skipped one leaves it where it is.
                if (m_controls.pbStat)
                    m_controls.pbStat->setValue(++progress);
                platform::pumpEvents();
                // The result is ignored on purpose of the loop: a block that yields no lines adds
                // nothing, and the remaining blocks are still requested.
                ViewGtinGrupp(answer);
                break;
            }
            // The error is printed before the stop is tested, so a stopped request still leaves
            // its one message.
            m_form.PrintErrorTrueApi(answer, code);
            if (platform::operationStopped())
                return false;
            // The operator may keep refusing a block: after a few attempts the user
            // decides instead of the program asking forever.
            if (++failures < CardLists::kBlockAttempts)
                continue;
            // Positions start at 1 and count within the current page: the third block (b = 2) of
            // 2,500 GTINs reads "2001 - 2500".
            const QString which = QString::number(b * CardLists::kBlock + 1) + u" - "_s +
                                  QString::number(b * CardLists::kBlock + blocks[b].size());
            if (SUZ_Unit::MessageDlgCenter(u"Сведения о карточках "_s + which + u" не получены после "_s +
                                               QString::number(CardLists::kBlockAttempts) +
                                               u" попыток.\r\nПропустить эти карточки и продолжить?"_s,
                                           platform::MsgType::Warning,
                                           platform::Button::Yes | platform::Button::No) != ModalResult::Yes)
                return false;
            // The positions repeat from page to page, so the first and last GTIN are given too, to
            // tell which cards are absent from the list.
            m_form.lbErr->setText(u"Пропущены карточки "_s + which + u" (GTIN "_s + blocks[b].front() +
                                  u" - "_s + blocks[b].back() + u")"_s);
            break;
        }
    }
    return true;
}

// Turns GtinList into grid rows, adds the titles, saves the file and refreshes the search copy,
// emptying GtinList on the way. The order matters: the titles must be in the grid before the rows
// are read for the file, and the file is written before the fields are unquoted.
void TSuzCatalogue::showLines(int columns, const QString& writeFailure, bool centred)
{
    TSUZ_Form& f = m_form;
    platform::StringGrid& g = *f.sgZakaz;
    g.beginUpdate();
    g.setColCount(columns);
    g.setRowCount(int(GtinList.size()) + 1);
    for (qsizetype i = 0; i < GtinList.size(); ++i) {
        QStringList fields = GtinList::splitListLine(GtinList[i]);
        // Longer lines are cut to the column count and an empty line gets one field, so that index
        // 0 exists for the number set next.
        if (fields.size() > columns)
            fields.resize(columns);
        if (fields.isEmpty())
            fields << QString();
        // The first field is replaced by a running number from 1, whatever the line held there;
        // row 0 stays free for the titles.
        fields[0] = QString::number(i + 1);
        g.setRows(int(i) + 1, fields);
    }
    g.endUpdate();
    TitleGtinGrupp();
    GtinList.clear();
    if (cbGtin && cbGtin->count() > 0)
        cbGtin->setCurrentIndex(0);
    f.pColGtin->setText(QString::number(g.RowCount() - 1) + u"  "_s);

    // This snapshot includes the title row and still has the quoted fields. It goes into the file,
    // and the loop below compares against it.
    QList<QStringList> rows;
    rows.reserve(g.RowCount());
    for (int row = 0; row < g.RowCount(); ++row)
        rows << g.Rows(row).mid(0, columns);
    QString error;
    // A failed write brings a message but does not end the method; the list stays usable in the
    // grid for this session.
    if (!GtinList::writeGtinList(listFile(), rows, &error)) {
        if (centred)
            SUZ_Unit::MessageDlgCenter(writeFailure, platform::MsgType::Warning, platform::Button::OK);
        else
            platform::prompt().showMessage(writeFailure);
    }
    g.beginUpdate();
    for (int row = 0; row < g.RowCount(); ++row) {
        QStringList fields = rows[row];
        // Unquoted for display only. The file keeps the quoted form, and sbViewGtinClick does the
        // same step after reading it.
        GtinList::unquoteListFields(fields, Shoes::KodTG);
        if (fields != rows[row])
            g.setRows(row, fields);
    }
    g.endUpdate();
    copyToShadow();
}

// Copies the whole grid, titles included. Callers run it after their last change to the cells, so
// the search filters the same texts the user sees.
void TSuzCatalogue::copyToShadow()
{
    platform::StringGrid* shadow = m_controls.sgTovarShad;
    if (!shadow)
        return;
    const platform::StringGrid& g = *m_form.sgZakaz;
    shadow->beginUpdate();
    shadow->setColCount(g.ColCount());
    shadow->setRowCount(g.RowCount());
    for (int row = 0; row < g.RowCount(); ++row)
        shadow->setRows(row, g.Rows(row));
    shadow->endUpdate();
}

// ---- the saved list

void TSuzCatalogue::sbViewGtinClick()
{
    TSUZ_Form& f = m_form;
    const SuzCardListControls& c = m_controls;
    // The panels and the code buttons are switched before the file is read, so this happens even
    // when there is no saved list.
    showIf(c.pStatusZ, false);
    showIf(c.pSearsh, true);
    if (c.btnGetKode)
        c.btnGetKode->setEnabled(false);
    if (c.btnGetKodeTwise)
        c.btnGetKodeTwise->setEnabled(false);
    const QList<QStringList> lines = GtinList::readGtinList(listFile());
    // A usable list has the title line and at least one card. With less the grid is left as it
    // was, since it is cleared further down.
    if (lines.size() < 2)
        return;

    platform::ScopedHourglass busy;
    platform::StringGrid& g = *f.sgZakaz;
    SUZ_Unit::GridMode = SessionGrid::Mode::GTIN;
    SUZ_Unit::ClearSgZakaz(g, *f.sgZakazShad);
    if (cbGtin)
        cbGtin->clear();
    g.beginUpdate();
    g.setRowCount(int(lines.size()));
    g.setColCount(30);
    g.setShowGrid(true);
    QStringList gtins;
    for (qsizetype row = 0; row < lines.size(); ++row) {
        // A list of published cards was saved with 23 columns and one of all cards with 30, so 30
        // covers both.
        QStringList fields = lines[row].mid(0, 30);
        GtinList::unquoteListFields(fields, Shoes::KodTG);
        g.setRows(int(row), fields);
        if (row >= 1)
            gtins << fields.value(1);
    }
    g.setFixedRows(1);
    g.setFixedCols(1);
    // The order marks: column 21 of the first row of each GTIN the new order holds.
    if (const platform::StringGrid* order = c.sgNew) {
        // Filled from the bottom up, because insert replaces an earlier value: a GTIN in rows 7
        // and 3 ends with 3, its first row.
        QHash<QString, int> firstRow;
        for (int row = int(lines.size()) - 1; row >= 1; --row)
            firstRow.insert(g.Cells(1, row), row);
        for (int row = 0; row < order->RowCount(); ++row) {
            const auto it = firstRow.constFind(order->Cells(1, row));
            // Order rows without a GTIN are passed over; otherwise they would mark a card row
            // whose GTIN is empty.
            if (!order->Cells(1, row).isEmpty() && it != firstRow.constEnd())
                g.setCells(21, it.value(), u"1"_s);
        }
    }
    g.endUpdate();
    for (int col = 0; col < g.ColCount(); ++col) {
        SUZ_Unit::AutoSizeZakazGridColumn(g, col);
        if (g.ColWidths(col) < 10)
            g.setColWidths(col, -1);
    }
    if (cbGtin)
        cbGtin->addItems(gtins);
    // Follows the order marks and the unquoting, so the copy carries both.
    copyToShadow();

    if (QComboBox* search = c.cbSearch) {
        search->clear();
        // Blank titles are left out, so an item's index in this box is not the column number in
        // the grid.
        for (const QString& title : g.Rows(0))
            if (!title.trimmed().isEmpty() && title != u"\"\""_s)
                search->addItem(title);
        // Guarantees an item 0 for the prompt text set next. When there are titles, the prompt
        // takes the place of the first one.
        if (search->count() == 0)
            search->addItem(QString());
        search->setItemText(0, u"Выберите колонку для поиска"_s);
        search->setCurrentIndex(0);
        QPalette grey = search->palette();
        grey.setColor(QPalette::Text, Qt::gray);
        grey.setColor(QPalette::ButtonText, Qt::gray);
        search->setPalette(grey);
    }
    if (cbGtin && cbGtin->count() > 0)
        cbGtin->setCurrentIndex(0);
    // Row 1 exists because fewer than two lines returned early. The row is chosen first so that
    // sgZakazClick works on the first card.
    g.setRow(1);
    f.sgZakazClick();
    showIf(f.pKnopki, true);
    showIf(f.sbOpenXls, true);
    showIf(f.sbSaveGtinXls, true);
    f.pColGtin->setText(QString::number(g.RowCount() - 1) + u"  "_s);
    if (c.edSearch)
        c.edSearch->clear();
    g.viewport()->update();
}

// The set editor of the card form (the members of a set card and its template) and
// the card form's workbooks: a card or set table opened into the table, the table
// saved as a card table or as the GTIN list for code orders.
#include "catalogue/core/CatalogueSettings.h"
#include "catalogue/core/NkCardFeed.h"
#include "catalogue/core/NkCardForm.h"
#include "catalogue/core/NkCardKit.h"
#include "catalogue/core/NkWorkbooks.h"
#include "common/AppSettings.h"
#include "common/MainParts.h"
#include "common/Shoes.h"
#include "platform/KeyFilter.h"
#include "platform/StringGrid.h"
#include "platform/TextWidth.h"
#include "platform/Wait.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

using namespace Qt::StringLiterals;

namespace {

const QString kXlsxFilter = u"Таблица в формате Excel (*.xlsx)|*.xlsx"_s;

} // namespace

// ---------------------------------------------------------------- the set editor

void TNkCardForm::fitGridColumn(platform::StringGrid& grid, int col)
{
    if (MainParts) {
        MainParts->AutoSizeGridColumn(&grid, col);
        return;
    }
    const int widest = platform::widestAdvance(grid.Cols(col), grid.font());
    grid.setColWidths(col, widest > 0 ? widest + (grid.showGrid() ? 1 : 0) + 10 : -1);
}

void TNkCardForm::setPageWidth(int width)
{
    // However long the members' names, the window still fits a 1280-wide screen beside
    // the editor's neighbours; the member grid scrolls instead.
    constexpr int kScreenWidth = 1280;
    const int neighbours = std::max(0, minimumSizeHint().width() - PageControl1->minimumWidth());
    const int least = std::max(std::min(width, kScreenWidth - neighbours), pagesLeast());
    // Beside a splitter the editor only keeps its least width: the user may widen it.
    if (Splitter1)
        PageControl1->setMinimumWidth(least);
    else
        PageControl1->setFixedWidth(least);
}

void TNkCardForm::showNaborButtons(bool shown)
{
    sbDelTovarNabor->setVisible(shown);
    sbClearNabor->setVisible(shown);
    sbSaveTabNabor->setVisible(shown);
}

void TNkCardForm::fitNaborWidth()
{
    int sum = 0;
    for (int c = 0; c < 3; ++c) {
        fitGridColumn(*sgNabor, c);
        sum += std::max(0, sgNabor->ColWidths(c));
    }
    setPageWidth(sum + 20);
}

void TNkCardForm::sbAddTovarNaborClick()
{
    sgNabor->setRowCount(sgNabor->RowCount() + 1);
    sgNabor->setRow(sgNabor->RowCount() - 1);
    showNaborButtons(true);
}

void TNkCardForm::sbDelTovarNaborClick()
{
    const int row = sgNabor->Row();
    if (row >= 1 && row < sgNabor->RowCount()) {
        sgNabor->setRows(row, {QString(), QString(), QString()});
        if (sgNabor->RowCount() > 2)
            DeleteARow(sgNabor, row);
    }
    if (sgNabor->RowCount() <= 2 && sgNabor->Cells(0, 1).isEmpty()) {
        showNaborButtons(false);
        pSostavNabor->show();
        setPageWidth(0);
        return;
    }
    fitNaborWidth();
}

void TNkCardForm::sbClearNaborClick()
{
    for (int r = sgNabor->RowCount() - 1; r >= 2; --r)
        DeleteARow(sgNabor, r);
    if (sgNabor->RowCount() < 2)
        sgNabor->setRowCount(2);
    sgNabor->setRows(1, {QString(), QString(), QString()});
    setPageWidth(0);
    showNaborButtons(false);
    pSostavNabor->show();
}

void TNkCardForm::nAddNaborClick()
{
    // A set kind with a member rule takes only the members its rule admits.
    const NkProfile::CardKind* kind = m_profile.cardKind(cbTovarGtin->currentText());
    const bool ruled = kind && kind->set && !kind->memberPrefix.isEmpty();
    if (!ruled && cbTovarGtin->currentText() != u"Набор"_s)
        return;
    if (ruled && sgNK->Cells(1, sgNK->Row()).startsWith(kind->memberPrefix) == kind->memberPrefixBarred) {
        platform::prompt().showMessage(kind->memberRefusal);
        return;
    }
    const bool empty = sgNabor->RowCount() < 2;
    showNaborButtons(!empty);
    pSostavNabor->setVisible(empty);
    const int cardRow = sgNK->Row();
    const QString gtin = sgNK->Cells(1, cardRow);
    for (int r = 1; r < sgNabor->RowCount(); ++r)
        if (sgNabor->Cells(0, r) == gtin && !sgNabor->Cells(1, r).isEmpty()) {
            bool ok = false;
            const int count = sgNabor->Cells(1, r).trimmed().toInt(&ok);
            sgNabor->setCells(1, r, QString::number((ok ? count : 0) + 1));
            return;
        }
    int row = 1;
    if (!(sgNabor->RowCount() == 2 && sgNabor->Cells(0, 1).isEmpty())) {
        row = std::max(sgNabor->RowCount(), 1);
        sgNabor->setRowCount(row + 1);
    }
    sgNabor->setRows(row, {gtin, u"1"_s, sgNK->Cells(2, cardRow)});
    showNaborButtons(true);
    pSostavNabor->hide();
    fitNaborWidth();
}

void TNkCardForm::sbSaveTabNaborClick()
{
    const QString name = mmNK->toPlainText().trimmed();
    if (name.isEmpty()) {
        platform::prompt().showMessage(u"Вы не указали название набора"_s);
        return;
    }
    const QString brand = ACcbBrand->currentText().trimmed();
    if (brand.isEmpty()) {
        platform::prompt().showMessage(u"Вы не указали товарный знак набора"_s);
        return;
    }
    const QStringList titles = m_profile.layouts.value(u"NABOR"_s).titles;
    sgTabNabor->beginUpdate();
    sgTabNabor->clearCells();
    sgTabNabor->setRowCount(sgNabor->RowCount());
    sgTabNabor->setColCount(7);
    for (int r = 0; r < sgNabor->RowCount(); ++r) {
        sgTabNabor->setCells(5, r, sgNabor->Cells(0, r));
        sgTabNabor->setCells(6, r, sgNabor->Cells(1, r));
    }
    if (sgTabNabor->RowCount() > 1) {
        sgTabNabor->setCells(0, 1, acGtinBox->currentText());
        sgTabNabor->setCells(1, 1, name);
        sgTabNabor->setCells(2, 1, brand);
        sgTabNabor->setCells(3, 1, edTNVED->currentText().left(10));
    }
    for (int c = 0; c < 7 && c < titles.size(); ++c)
        sgTabNabor->setCells(c, 0, titles.at(c));
    sgTabNabor->endUpdate();
    for (int c = 0; c < 7; ++c)
        fitGridColumn(*sgTabNabor, c);
    const QString inn = host.inn ? host.inn() : QString();
    const QString path = showSaveDialog(u"Описание наборов для НК Textorian ИНН "_s + inn);
    if (path.isEmpty())
        return;
    NkWorkbooks::Sheet sheet;
    sheet.name = u"Описания наборов"_s;
    for (int r = 0; r < sgTabNabor->RowCount(); ++r)
        sheet.rows.append(sgTabNabor->Rows(r));
    // The staged columns as fitted to the set's own texts, not the card table's.
    for (int c = 0; c < 7; ++c)
        sheet.widths.append(sgTabNabor->ColWidths(c));
    sheet.firstColumnWidth = 60;
    sheet.borderedTitles = true;
    QString error;
    {
        platform::ScopedHourglass busy;
        if (!NkWorkbooks::write(path, sheet, &error))
            platform::prompt().showMessage(u"Ошибка: "_s + error);
    }
    setPageWidth(0);
}

bool TNkCardForm::edKolNaborKeyPress(QChar key) const
{
    return platform::isDigitOrBackspace(key);
}

void TNkCardForm::mmSostavNaborMouseUp()
{
    if (pSostavNabor->height() == 60)
        return;
    pSostavNabor->setFixedHeight(60);
    mmSostavNabor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}

void TNkCardForm::mmSostavNaborExit()
{
    if (pSostavNabor->height() == 24)
        return;
    pSostavNabor->setFixedHeight(24);
    mmSostavNabor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

// ---------------------------------------------------------------- workbooks

QString TNkCardForm::showSaveDialog(const QString& fileName)
{
    const QString chosen = platform::prompt().saveFile(QString(), kXlsxFilter, QString(), fileName);
    return chosen.isEmpty() ? QString() : platform::withExtension(chosen, u".xlsx"_s);
}

bool TNkCardForm::LoadTemplateXlsx()
{
    const QString path =
        platform::prompt().openFile(m_profile.text(u"openTitle"_s), m_profile.text(u"openFilter"_s),
                                    AppSettings::read(CatalogueSettings::PathNC));
    if (path.isEmpty())
        return false;
    // The folder is remembered before the file is read, even when it then fails.
    AppSettings::write(CatalogueSettings::PathNC, QFileInfo(path).absolutePath());
    platform::ScopedHourglass busy;
    QApplication::processEvents();
    const NkProfile::Switches& sw = m_profile.switches;
    NkWorkbooks::Rules rules;
    rules.maxColumns = m_profile.maxSheetColumns;
    rules.overColumns = m_profile.switches.sheetColumnsOver;
    rules.blankColumns = sw.sheetBlankColumns;
    rules.dateColumns = sw.sheetDateColumns;
    rules.siteTemplate = sw.siteTemplate != "plain"_L1;
    rules.siteTemplateColumn = sw.siteTemplateColumn;
    rules.sets = sw.setWorkbooks;
    NkWorkbooks::Opened opened;
    QString why;
    if (!NkWorkbooks::open(path, rules, opened, &why)) {
        platform::prompt().showMessage(platform::xlsxReadFailure(why));
        return false;
    }
    if (opened.kind == NkWorkbooks::Kind::SiteTemplate && sw.siteTemplate == "technical"_L1) {
        // The first card's heading (the row after the template's three head rows) may
        // lay the template out otherwise.
        const QString heading = opened.rows.size() > 4 ? opened.rows.at(4).value(0).trimmed() : QString();
        const auto own = sw.templateHeadings.constFind(heading);
        if (own == sw.templateHeadings.cend())
            NkWorkbooks::technicalCards(opened.rows, sw.templateTitles, sw.templateEmptied,
                                        m_profile.feed.colKind, sw.templateKind);
        else
            NkWorkbooks::technicalCards(opened.rows, own->titles, own->emptied,
                                        own->kindCol >= 0 ? own->kindCol : m_profile.feed.colKind,
                                        sw.templateKind);
        NkWorkbooks::rewriteDates(opened.rows, sw.sheetDateColumns);
        opened.kind = NkWorkbooks::Kind::TechnicalCards;
        for (const QStringList& row : std::as_const(opened.rows))
            opened.columns = std::max(opened.columns, int(row.size()));
    }
    if (opened.kind == NkWorkbooks::Kind::SiteTemplate && sw.siteTemplate == "dropHead"_L1) {
        platform::prompt().showMessage(m_profile.text(u"siteTemplateDropped"_s));
        for (int r : {3, 2, 1})
            if (r < opened.rows.size())
                opened.rows.removeAt(r);
        NkWorkbooks::rewriteDates(opened.rows, sw.sheetDateColumns);
        opened.kind = NkWorkbooks::Kind::Cards;
    }
    m_opened = std::move(opened);
    ClearSgNk();
    sgNK->beginUpdate();
    sgNK->setColCount(std::max(1, m_opened.columns));
    sgNK->setRowCount(std::max(1, int(m_opened.rows.size())));
    for (int r = 0; r < m_opened.rows.size(); ++r)
        sgNK->setRows(r, m_opened.rows.at(r));
    sgNK->endUpdate();
    sgNK->setShowGrid(true);
    m_opened.rows.clear();
    return true;
}

void TNkCardForm::sbOpenXLSXClick()
{
    if (!LoadTemplateXlsx())
        return;
    if (m_opened.kind == NkWorkbooks::Kind::Sets) {
        ModeNK = u"NABOR"_s;
        sgNK->setColCount(7);
        sgNK->setFixedRows(sgNK->RowCount() > 1 ? 1 : 0);
        sgNK->setDefaultRowHeight(18);
        for (int c = 0; c < 7; ++c)
            fitGridColumn(*sgNK, c);
        pSearsh->show();
        int sets = 0;
        for (int r = 1; r < sgNK->RowCount(); ++r)
            if (!sgNK->Cells(1, r).trimmed().isEmpty())
                ++sets;
        lbItog->setText(QString::number(sets));
        pDraft->show();
        pModerat->show();
        // The map "workbook", "setSizing" "fitted": the set table keeps its columns as
        // fitted to their cells and the table buttons as they were.
        if (m_profile.maps.value(u"workbook"_s).value(u"setSizing"_s) != "fitted"_L1)
            AutoSizeSgNK(0);
        return;
    }
    ModeNK = u"TK"_s;
    if (m_opened.kind == NkWorkbooks::Kind::SiteTemplate) {
        platform::prompt().showMessage(
            u"Вы открыли шаблон, предназначенный для загрузки на сайте честного знака\r\n"
            "Работа с этим файлом не поддерживается. Сделайте шаблон из программы"_s);
        ClearSgNk();
        return;
    }
    if (m_opened.kind == NkWorkbooks::Kind::OrderList) {
        // Its columns are no card's: loaded, they would fill the editors with the
        // GTIN as a name and the name as a brand.
        platform::prompt().showMessage(
            u"Вы открыли список GTIN для заказа кодов, сохраненный из списка карточек\r\n"
            "Его открывают в окне заказа кодов. Здесь открываются описания товаров и наборов"_s);
        ClearSgNk();
        return;
    }
    if (m_opened.kind == NkWorkbooks::Kind::TechnicalCards)
        platform::prompt().showMessage(m_profile.text(u"siteTemplateTechnical"_s));
    // A grade written with its subscript digits comes back as the table keeps it.
    bool named = false;
    const int gradeColumn = m_profile.maps.value(u"workbook"_s).value(u"gradeColumn"_s).toInt(&named);
    const QHash<QString, QString> grades = m_profile.maps.value(u"workbookGrades"_s);
    for (int r = 1; named && gradeColumn >= 0 && gradeColumn < sgNK->ColCount() && r < sgNK->RowCount(); ++r)
        if (const QString kept = grades.key(sgNK->Cells(gradeColumn, r)); !kept.isEmpty())
            sgNK->setCells(gradeColumn, r, kept);
    // The map "workbook", "lineBreaks" "blank": the cells' line breaks become blanks, so
    // that every cell goes to the catalogue on one line.
    if (m_profile.maps.value(u"workbook"_s).value(u"lineBreaks"_s) == "blank"_L1) {
        sgNK->beginUpdate();
        for (int r = 0; r < sgNK->RowCount(); ++r)
            for (int c = 0; c < sgNK->ColCount(); ++c)
                if (const QString text = sgNK->Cells(c, r); text.contains(u'\n') || text.contains(u'\r'))
                    sgNK->setCells(c, r, QString(text).replace(u'\n', u' ').replace(u'\r', u' '));
        sgNK->endUpdate();
    }
    AutoSizeSgNK(0);
    ckbMy->setChecked(true);
    lbItog->setText(QString::number(sgNK->RowCount() - 1));
    pSearsh->show();
    sgNKClick();
}

void TNkCardForm::sbSaveXlsxClick()
{
    const bool cards = ModeNK == "TK"_L1;
    const QString inn = host.inn ? host.inn() : QString();
    // A group whose workbooks are told apart by the product group (the profile's map
    // "workbook", "saveName" "group") names its code before the INN.
    const QString group = m_profile.maps.value(u"workbook"_s).value(u"saveName"_s) == "group"_L1
                              ? Shoes::KodTG + u' '
                              : QString();
    const QString path = showSaveDialog(
        (cards ? u"Описание товаров для НК Textorian "_s : u"Описание Gtin для заказов Textorian "_s) +
        group + u"ИНН "_s + inn);
    if (path.isEmpty())
        return;
    NkWorkbooks::Sheet sheet;
    QList<QStringList> grid;
    // What the rows carry out of sight is no column of the table.
    const int columns = NkCardKit::CarriedColumn(*sgNK);
    for (int r = 0; r < sgNK->RowCount(); ++r)
        grid.append(sgNK->Rows(r).mid(0, columns));
    if (cards) {
        // The map "workbookGrades": grades the table's single-byte text keeps as "?" for
        // their subscript digits go into the workbook with the digits, in the column the
        // map "workbook" names "gradeColumn" only; the table itself stays as it is.
        const QHash<QString, QString> grades = m_profile.maps.value(u"workbookGrades"_s);
        bool named = false;
        const int gradeColumn = m_profile.maps.value(u"workbook"_s).value(u"gradeColumn"_s).toInt(&named);
        for (qsizetype r = 1; named && r < grid.size() && gradeColumn >= 0; ++r)
            if (gradeColumn < grid[r].size() && grades.contains(grid[r][gradeColumn]))
                grid[r][gradeColumn] = grades.value(grid[r][gradeColumn]);
        sheet.name = u"Описания товаров"_s;
        sheet.rows = std::move(grid);
    } else {
        sheet.name = u"Gtin для заказов"_s;
        sheet.rows = NkWorkbooks::orderList(grid);
        sheet.firstColumnWidth = 40;
    }
    for (int c = 0; c < columns; ++c)
        sheet.widths.append(sgNK->ColWidths(c));
    QString error;
    QMap<int, QStringList> lost;
    bool written = false;
    {
        platform::ScopedHourglass busy;
        written = NkWorkbooks::write(path, sheet, &error);
        // The file keeps the table's columns only, and opened again gives back those
        // within the group's sheet cap: what a row's card holds beyond them (the
        // editors' values no column shows, cells past the cap) is lost on that road,
        // and the user is told which rows.
        const int cap = m_profile.maxSheetColumns;
        const int over = m_profile.switches.sheetColumnsOver;
        const int readBack = columns <= cap ? columns : (over > 0 ? std::min(over, columns) : cap);
        if (written && cards)
            lost = NkCardFeed::lostInWorkbook(
                m_profile, *sgNK, readBack, [this](int row) { return rowInTableLayout(row); },
                [this](int row) { return carriedOf(row).document; });
    }
    if (!written) {
        platform::prompt().showMessage(u"Ошибка: "_s + error);
        return;
    }
    if (lost.isEmpty())
        return;
    QStringList lines;
    for (auto it = lost.cbegin(); it != lost.cend(); ++it) {
        // The fields by the names the user fills them under, not the catalogue's numbers.
        QStringList fields;
        for (const QString& id : it.value())
            fields << (id == "good_id"_L1 ? m_profile.text(u"carriedCardId"_s) : captionOfField(id));
        fields.removeDuplicates();
        lines << m_profile.text(u"carriedRow"_s).arg(it.key()).arg(fields.join(u", "_s));
    }
    platform::prompt().showMessage(m_profile.text(u"carriedNotSaved"_s).arg(lines.join(u"\r\n"_s)));
}

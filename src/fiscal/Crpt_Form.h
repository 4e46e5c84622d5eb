#pragma once
#include "fiscal/ReportLines.h"
#include "platform/Form.h"

#include <QStringList>

class QSplitter;
class QTimer;
class QToolButton;
class QTreeView;
class QWidget;
class ReportView;

namespace FileCRPT {
class ReportTree;
}

// "Просмотр файла выгрузки из ККТ": the report of a fiscal archive as text beside a
// tree with one node per document; the report is saved as a text file or printed.
// Created hidden at start; the archive reader fills it and shows it modally.
class TCrpt_Form : public platform::TForm
{
    Q_OBJECT
public:
    explicit TCrpt_Form(QWidget* parent = nullptr);
    ~TCrpt_Form() override;

    // The report the window shows, line by line.
    void setReport(FileCRPT::ReportLines lines);
    const FileCRPT::ReportLines& reportLines() const { return m_report; }

    void FormShow() override;
    void FormActivate() override;
    void FormClose() override;
    void Timer1Timer();
    // Builds the tree from the report.
    void sbTreeClick();
    void SpeedButton1Click(); // "Сохранить"
    void SpeedButton2Click(); // "Распечатать"
    void SpeedButton3Click(); // "Закрыть"

    QWidget* Panel1 = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QToolButton* SpeedButton2 = nullptr;
    QToolButton* SpeedButton3 = nullptr;
    QToolButton* sbTree = nullptr;
    QWidget* Panel2 = nullptr;
    ReportView* reCRPT = nullptr;
    QSplitter* Splitter1 = nullptr;
    QWidget* Panel3 = nullptr;
    QTreeView* TreeView1 = nullptr;
    QTimer* Timer1 = nullptr;

private:
    // The report as the hidden plain memo held it: the source of the tree, the saved
    // file and the print.
    FileCRPT::ReportLines m_report;
    FileCRPT::ReportTree* m_tree = nullptr;
};
extern TCrpt_Form* Crpt_Form;

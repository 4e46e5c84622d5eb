#pragma once
#include "operator/CisReport.h"
#include "platform/Form.h"

class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
class QTextBrowser;
class QTextEdit;
class QWidget;

// "Информация о коде маркировки": the printable text report about one marking code,
// with the code's DataMatrix symbol and the EAN-13 barcode of its product. Callers
// fill the report (TSUZ_Form::PrintInfoOneCisTrueApi and PrintHistoryCisTrueApi),
// make Panel2 visible and show the window modally.
class TInfoKM : public platform::TForm
{
    Q_OBJECT
public:
    explicit TInfoKM(QWidget* parent = nullptr);

    void FormCreate();
    void FormActivate() override;
    void FormClose() override;
    void SpeedButton1Click(); // "Распечатать"
    void SpeedButton2Click(); // "Закрыть"
    void SpeedButton3Click(); // "Сохранить"
    void edEanTChange();
    void Barcode1Change();

    // The report's lines, shown in reKod with their sizes and colours.
    CisReport::Report report;
    void showReport();
    // Empties the report and reKod.
    void clearReport();

    QTabWidget* pcInfo = nullptr;
    QWidget* tsInfo = nullptr;
    QWidget* tsKatalog = nullptr;
    QWidget* tsFoto = nullptr;
    QFrame* Panel2 = nullptr;
    QLabel* imgBarcode = nullptr;
    QLabel* imgEan13 = nullptr;
    QLineEdit* edEanT = nullptr;
    QTextEdit* reKod = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QPushButton* SpeedButton1 = nullptr;
    QPushButton* SpeedButton3 = nullptr;
    QPushButton* SpeedButton2 = nullptr;
    // The catalogue's card page and the product photo, which the product-card report
    // of the national catalogue fills.
    QTextBrowser* wbKatalog = nullptr;
    QTextBrowser* wbFoto = nullptr;
};
extern TInfoKM* InfoKM;

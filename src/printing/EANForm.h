#pragma once
#include "platform/Form.h"

#include <QColor>
#include <QPixmap>
#include <QString>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The window's own check-digit routine; it gives exactly what the label fields use.
namespace EAN13 {
// The EAN-13 check digit of the first 12 digits of `text` (at least 12 digits);
// empty with `ok` false when the text is shorter or holds a non-digit there.
QString Ean13CheckDigit(const QString& text, bool* ok = nullptr);
} // namespace EAN13

// Draws an EAN-13 bar code into a picture: bars from the top of the picture, the
// digits centred below them, on a background colour. It holds the code and reports
// each change of it, so that its owner redraws the picture.
class TEanBarcode
{
public:
    TEanBarcode(QSize size, QColor background, std::function<void()> onChange);

    QString Text() const { return m_text; }
    // A different code is taken and reported through the change event.
    void setText(const QString& code);

    // The picture of the current code: the widest symbol whose narrowest bar is a
    // whole number of pixels, at least Modul, that fits the picture's width, its bars
    // reaching down to the digits at the picture's bottom. The first 12 digits are
    // drawn with their computed check digit. A code that cannot be encoded gives the
    // bare background.
    QPixmap Picture() const;

    int Modul = 1;

private:
    QSize m_size;
    QColor m_background;
    std::function<void()> m_onChange;
    QString m_text;
};

// "Настройка печати штриховых кодов": where the EAN-13 of the labels comes from (the
// mode), the first code of a running series (in-store prefix + serial number) and the
// grid column of ready codes, stored per participant (the INN's section, else
// [Codexan]). Shown modally from the print tab; closing it in any way hands the code
// it shows to the main window's EAN-13 field.
class TEANForm : public platform::TForm
{
    Q_OBJECT
public:
    explicit TEANForm(QWidget* parent = nullptr);
    ~TEANForm() override;

    void FormShow() override;
    void FormActivate() override;
    void FormClose() override;

    // Prefix or serial number changed: the code of the series in edEAN.
    void cbPrefChange();
    void edNmEANChange();
    // Typing: digits and backspace pass.
    static bool cbPrefKeyPress(QChar key);
    static bool edNmEANKeyPress(QChar key);
    // edEAN changed: the drawer takes the code.
    void edEANChange();
    // The drawer's code changed: the picture is redrawn.
    void Barcode1Change();
    void rb0Click();
    void rb1Click();
    void rb2Click();
    void rb3Click();
    // A column was chosen: its cells must be EAN-13 (or 15-character) numbers unless
    // other bar code texts are allowed.
    void cbEanColChange();
    void SpeedButton1Click();
    void SpeedButton2Click();

    // The mode of the ticked radio button, 0 to 3.
    int mode() const;
    // The settings section: the participant INN, or Codexan without one.
    static QString section();

    QLabel* Label1;
    QComboBox* cbPref;
    QLabel* Label2;
    QLineEdit* edNmEAN;
    QLineEdit* edEAN;
    QLabel* imgEan;
    QRadioButton* rb0;
    QRadioButton* rb1;
    QRadioButton* rb2;
    QRadioButton* rb3;
    QCheckBox* cbNotEan;
    QComboBox* cbEanCol;
    QPushButton* SpeedButton1;
    QPushButton* SpeedButton2;

    std::unique_ptr<TEanBarcode> Barcode1;

private:
    void fillColumns();
};
extern TEANForm* EANForm;

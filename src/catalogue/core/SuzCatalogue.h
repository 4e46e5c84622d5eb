#pragma once
#include <QString>
#include <QWidget>

class QComboBox;
class QToolButton;
class TSUZ_Form;

// The catalogue's part of the session window: the product-card report of one GTIN in
// the code-information window, the button that asks it for the GTIN of the order form,
// and the fill of the main window's code grid with card data. The program installs it
// when the windows are created, with the order form's GTIN box it sits beside; the
// operator's window never sees it. Itself an invisible holder of the button.
class TSuzCatalogue : public QWidget
{
    Q_OBJECT
public:
    TSuzCatalogue(TSUZ_Form& form, QComboBox* gtinBox);

    // The card report of a GTIN: mode 0 adds it to a report the caller has begun and
    // will show; any other mode makes a fresh report and shows the window.
    void InfoOneTovarGS1(const QString& gtin, int mode);
    // The button beside cbGtin: the typed GTIN (13 or 14 characters) as a fresh report.
    void sbSearchGtinClick();
    // Fills one row of the main window's code grid with the card of a GTIN: 200 after
    // the row was filled, 429 after a completed wait, 65535 when the user declined to
    // wait, 0 when the catalogue did not answer or knows no card, other codes as
    // answered.
    int InfoTovarGS_sgKod(const QString& gtin, int row);
    // The card answer of a GTIN (own cards or any), handed back only for code 200 and
    // an answer other than "{}".
    void GetJsonTovarGS(const QString& gtin, bool own, QString& answer, int& code);
    // The TN VED code of a GTIN's card; empty when there is none.
    QString GetTNVEDGs(const QString& gtin);

    QComboBox* cbGtin = nullptr;
    QToolButton* sbSearchGtin = nullptr;

private:
    void showLinks(const QString& goodUrl, bool hasUrl, const QString& goodImg, bool hasImg);
    TSUZ_Form& m_form;
};

// Creates the catalogue part in the session window beside the order form's GTIN box.
void installSuzCatalogue(TSUZ_Form& form, QComboBox* gtinBox);
// The installed catalogue part, or null.
TSuzCatalogue* suzCatalogue();

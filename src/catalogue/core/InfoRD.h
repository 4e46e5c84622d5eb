#pragma once
#include "platform/Form.h"

#include <memory>

class QAction;
class QFrame;
class QMenu;
class QPushButton;
class QTextEdit;

namespace labels {
class LabelReport;
}

// The permit-document lookup's report window. The caller puts the register's raw
// answer into reRd and shows the window modally; FormShow turns it into the report,
// which can be printed through the report engine's preview or saved as text.
class TInfoRD : public platform::TForm
{
    Q_OBJECT
public:
    explicit TInfoRD(QWidget* parent = nullptr);

    void FormShow() override;
    void SpeedButton1Click(); // "Распечатать"
    void SpeedButton2Click(); // "Закрыть"
    void SpeedButton3Click(); // "Сохранить"
    // The report frxReport1: one memo on a page showing the variable "TextRE".
    std::unique_ptr<labels::LabelReport> frxReport1() const;
    // The report variable: "TextRE" is the whole text of reRd.
    QString frxReport1GetValue(const QString& name) const;

    QFrame* Panel1 = nullptr;
    QPushButton* SpeedButton1 = nullptr;
    QPushButton* SpeedButton2 = nullptr;
    QPushButton* SpeedButton3 = nullptr;
    QTextEdit* reRd = nullptr;
    QMenu* PopupMenu1 = nullptr;
};
extern TInfoRD* InfoRD;

/*
 * Adds the children's knitwear rule and a hidden request button to the shared clothing wave form.
 * Each edit of the code box runs edTNVEDChange6111(), which for heading 6111 replaces the category
 * and then refills the kinds from it.
 */
#include "catalogue/lp3v/NC_lp3v_frm.h"

#include "catalogue/lp3v/Lp3vProfile.h"
#include "common/Hosts.h"
#include "platform/Guarded.h"
#include "platform/Widgets.h"

#include <QComboBox>
#include <QPushButton>

using namespace Qt::StringLiterals;
using platform::guarded;

TNC_lp3v_frm* NC_lp3v_frm = nullptr;

TNC_lp3v_frm::TNC_lp3v_frm(QWidget* parent) : TNkClothingWaveForm(Lp3vProfile::make(), parent)
{
    finishBuild();
    connect(edTNVED, &QComboBox::editTextChanged, this,
            guarded([this](const QString&) { edTNVEDChange6111(); }));
    SpeedButton2 = platform::controls::button(tsSettings, "SpeedButton2", QString());
    SpeedButton2->hide();
    connect(SpeedButton2, &QPushButton::clicked, this, guarded([this] { SpeedButton2Click(); }));
}

void TNC_lp3v_frm::SpeedButton2Click()
{
    NK_ALL::Request r;
    r.url = Hosts::NationalCatalogue() + u"/v3/linked-gtins"_s;
    r.auth = NK_ALL::Auth::ApiKeyElseBearer;
    r.apikey = ApiKeyGS.trimmed();
    // The token callback may be unset; the request then carries an empty token.
    r.token = host.token ? host.token() : QString();
    r.keepAliveTimeout = 300;
    NK_ALL::Send(r);
}

void TNC_lp3v_frm::edTNVEDChange6111()
{
    const QString code = edTNVED->currentText();
    if (!code.startsWith("6111"_L1))
        return;
    // left(10) drops text after the code, so "6111209000" with a description still matches. A code
    // still being typed, such as "6111", matches no entry and gets the second category until the
    // ten digits fit.
    static const QStringList clothing{u"6111209000"_s, u"6111309000"_s, u"6111901900"_s, u"6111909000"_s};
    const QString category = clothing.contains(code.left(10)) ? u"Одежда для детей от 0 до 3 лет"_s
                                                              : u"Предметы одежды для детей от 0 до 3 лет"_s;
    {
        // The category box is silenced during the swap because the kinds are refilled explicitly
        // below, once the new category is in place.
        const QSignalBlocker quiet(cbKategoriya);
        cbKategoriya->clear();
        cbKategoriya->addItem(category);
        cbKategoriya->setCurrentIndex(0);
    }
    FillVidByKategoriya(category);
    showFirstKind();
}

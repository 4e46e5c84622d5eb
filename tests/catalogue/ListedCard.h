#pragma once
#include "catalogue/core/NkCardForm.h"
#include "platform/StringGrid.h"
#include "support/FakeCatalogue.h"
#include "support/ScriptedPrompt.h"

#include <QByteArray>
#include <QCheckBox>
#include <QComboBox>
#include <QLatin1String>
#include <QList>
#include <QMap>
#include <QPushButton>
#include <QString>
#include <QTabWidget>

#include <nlohmann/json.hpp>

// The user's way back to a card the catalogue holds: the card list of every status by
// its button (its question about emptying the table answered OK), then a double click
// on the row whose GTIN is this one. False when the list shows no such row.
inline bool openListedCard(TNkCardForm& form, testsupport::ScriptedPrompt& prompt, const QString& gtin)
{
    auto* grid = form.findChild<platform::StringGrid*>(QStringLiteral("sgNK"));
    auto* status = form.findChild<QComboBox*>(QStringLiteral("cbStatusNK"));
    auto* list = form.findChild<QPushButton*>(QStringLiteral("sbGetAll"));
    if (!grid || !status || !list)
        return false;
    const NkProfile::Switches& sw = form.profile().switches;
    if (sw.askBeforeList && form.ModeNK == QLatin1String("TK") && (grid->RowCount() > 1 || sw.askWhenEmpty))
        prompt.expectAnswer(platform::ModalResult::OK);
    status->setCurrentIndex(0);
    list->click();
    for (int r = 1; r < grid->RowCount(); ++r)
        if (grid->Cells(1, r).endsWith(gtin)) {
            grid->setRow(r);
            emit grid->cellDoubleClicked(1, r);
            return true;
        }
    return false;
}

// A card read back with its additional details shows them as the user left them: the
// switch "Описывать не обязательные реквизиты" ticked and its page in the tab bar.
inline bool showsOptionalDetails(const TNkCardForm& form)
{
    const auto* box = form.findChild<QCheckBox*>(QStringLiteral("cbNotMandat"));
    const auto* pages = form.findChild<QTabWidget*>(QStringLiteral("PageControl1"));
    const auto* page = form.findChild<QWidget*>(QStringLiteral("tsDop"));
    return box && pages && page && box->isChecked() && pages->isTabVisible(pages->indexOf(page));
}

// The attributes of a feed body's first card by their ids, each value as its text (a
// number as written); empty when the body holds no card.
inline QMap<int, QString> feedAttrs(const QByteArray& feed)
{
    QMap<int, QString> out;
    const nlohmann::json doc = nlohmann::json::parse(feed.toStdString(), nullptr, false);
    if (!doc.is_array() || doc.empty() || !doc.at(0).contains("good_attrs"))
        return out;
    for (const nlohmann::json& a : doc.at(0).at("good_attrs")) {
        const nlohmann::json& v = a.value("attr_value", nlohmann::json());
        out.insert(a.value("attr_id", 0),
                   QString::fromStdString(v.is_string() ? v.get<std::string>() : v.dump()));
    }
    return out;
}

// A read-back card's change sent by this button, the question about changing the
// existing card answered OK; the prompts before it are forgotten, so the texts recorded
// are this sending's. The attributes of the last feed the catalogue took (empty when it
// took none), for the caller to check beside the feed count.
inline QMap<int, QString> sendChange(testsupport::ScriptedPrompt& prompt, QPushButton& button,
                                     const testsupport::FakeCatalogue& catalogue)
{
    prompt.clearRecord();
    prompt.expectAnswer(platform::ModalResult::OK);
    button.click();
    const QList<QByteArray> feeds = catalogue.feeds();
    return feeds.isEmpty() ? QMap<int, QString>() : feedAttrs(feeds.last());
}

/*
 * Shows a party's value in words and keeps the raw text for value() to return.
 */
#include "edo/PartyLabel.h"

#include "edo/EdoParties.h"

TPartyLabel::TPartyLabel(Kind kind, QWidget* parent) : QLabel(parent), m_kind(kind) {}

void TPartyLabel::setValue(const QString& value)
{
    m_value = value;
    setText(m_kind == Kind::State ? EDO_OUT::StateWord(value) : EDO_OUT::PlaceWord(value));
}

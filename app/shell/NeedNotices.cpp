/*
 * Builds the words of a need's notification from the need and the pet's name, holding no state.
 * Titles and the body are looked up in the "Menu" translations, while the identifier uses fixed
 * English words, so it stays the same in each language. Escaping is a separate step for the
 * caller, because a title is returned unescaped.
 */
#include "shell/NeedNotices.h"

#include <QCoreApplication>

namespace pelorix::NeedNotices {

std::string_view kindWord(Need need) {
    switch (need) {
    case Need::hunger: return "hunger";
    case Need::energy: return "energy";
    case Need::bladder: return "bladder";
    case Need::hygiene: return "hygiene";
    case Need::fun: return "fun";
    case Need::rest: return "rest";
    }
    // Reached only by a value outside the listed needs, which is treated as hunger here and in
    // `sentence`.
    return "hunger";
}

std::string identifier(Need need) {
    return "need-" + std::string(kindWord(need));
}

namespace {

// The sentence for a need, "%1" where the pet's name goes.
const char* sentence(Need need) {
    switch (need) {
    case Need::hunger: break;
    case Need::energy: return QT_TRANSLATE_NOOP("Menu", "%1 is sleepy.");
    case Need::bladder: return QT_TRANSLATE_NOOP("Menu", "%1 needs the toilet.");
    case Need::hygiene: return QT_TRANSLATE_NOOP("Menu", "%1 needs a bath.");
    case Need::fun: return QT_TRANSLATE_NOOP("Menu", "%1 is bored.");
    case Need::rest: return QT_TRANSLATE_NOOP("Menu", "%1 is tired.");
    }
    return QT_TRANSLATE_NOOP("Menu", "%1 is hungry.");
}

} // namespace

std::string title(Need need, std::string_view petName) {
    // The name is the user's own: put in as it stands, never read as a pattern.
    const QString name = QString::fromUtf8(petName.empty() ? std::string_view("Pelorix") : petName);
    // The sentence is translated before the name goes in, so the lookup key stays constant and a
    // translation may place "%1" where it likes. Mia with `Need::fun` gives "Mia is bored." in
    // English.
    return QCoreApplication::translate("Menu", sentence(need)).replace(QLatin1String("%1"), name).toStdString();
}

std::string body() {
    return QCoreApplication::translate("Menu", "It will go by itself soon, or click its bar in the menu to send it now.")
        .toStdString();
}

std::string escaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // Each source character is looked at once and the output is not scanned again, so the
    // ampersand that begins an entity is not escaped a second time.
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c;
        }
    }
    return out;
}

} // namespace pelorix::NeedNotices

#pragma once

#include "app/core/base/UiOnly.h"

#include <QString>

#include <functional>
#include <set>

namespace dorvilex::ui::pdf {

// The writing system of a font family. The index is part of a theme's key.
enum class PdfScript { latin = 0, devanagari = 1, arabic = 2, cjk = 3 };
const char* pdfScriptName(PdfScript script);

// zh/ja/ko → cjk, hi/mr/ne/sa → devanagari, ar/fa/ur → arabic, else latin;
// only the first two letters count (zh_CN, ZH and Zh-Hant are all cjk).
PdfScript pdfScriptForLanguage(const QString& code);

// The non-Latin scripts a text needs (latin is never in it).
std::set<PdfScript> scriptsInText(const QString& text);

// Typographic characters a PDF font may lack as plain ones (dashes, quotes,
// ⌀, ≤, €, …); Latin-1 text comes back as it is.
QString normalizePdfPunctuation(const QString& text);

// Every code point that `covered` refuses becomes one "?"; tab, line feed
// and carriage return always pass. The input itself when nothing changes.
QString replaceUncovered(const QString& text, const std::function<bool(char32_t)>& covered);

// Text from a drawing file or the user is bounded before it is laid out:
// control characters go (a line break becomes a space unless `keepLines`),
// and past `maxChars` code points the rest is cut and "…" ends it.
QString boundPdfText(const QString& text, int maxChars = 400, bool keepLines = false);

// A number with two decimals, trailing zeros dropped: 100, 12.5, 3.14.
QString formatDimension(double value);

}  // namespace dorvilex::ui::pdf

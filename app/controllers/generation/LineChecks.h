#pragma once

#include <QString>

// The character, bracket and shape checks the line rules are built of.
namespace dorvilex::controllers::lines {

bool hasBalancedBrackets(const QString& line);
bool isFanucSyntaxValid(const QString& line);
bool isExtendedSyntax(const QString& line);
bool isIsoWordLine(const QString& line);
bool hasExtensionPrefix(const QString& line);
bool isIsoAddressLine(const QString& line);
bool isSinumerikLineValid(const QString& line);
bool isKlartextLine(const QString& line);
bool isKlartextLineTnc7(const QString& line);
// The longest line a HEIDENHAIN model takes, by its key in upper case.
int tncLineLimit(const QString& model);
bool isKnownSiemensGCode(long long number, const QString& model);
bool isKnownSiemensMCode(long long number, const QString& model);

}  // namespace dorvilex::controllers::lines

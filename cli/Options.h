#pragma once

#include <QString>
#include <QStringView>

#include <span>

namespace tagmill::cli {

/// One option of tagmill-cli, declared once: the parser takes what it is and whether it takes a
/// value from here, --help its line, and a test holds the man page's list of options to it.
struct OptionDeclaration {
    const char* name;  ///< "--tag"; "FILE" for the arguments that are no option
    const char* alias; ///< a short name ("-0"), or none
    const char* value; ///< what its value stands for ("TAG"), or none for an option without one
    const char* help;  ///< its line in --help
};

/// Every option, in the order of --help.
std::span<const OptionDeclaration> optionDeclarations();

/// The option named name (its long name or its alias), or none.
const OptionDeclaration* findOption(QStringView name);

/// The lines of --help after the usage line, one per declaration.
QString optionLines();

} // namespace tagmill::cli

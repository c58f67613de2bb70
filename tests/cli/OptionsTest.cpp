// Each option is declared once: the man page lists the same options, in the same order, with
// the same values, as the declarations that the parser and --help are made from.

#include "cli/Options.h"

#include <QFile>
#include <QStringList>

#include <gtest/gtest.h>

using namespace tagmill::cli;

namespace {

// The troff line that names a declaration in the man page's list of options.
QString manPageLine(const OptionDeclaration& option) {
    const auto escaped = [](const char* name) { return QString(name).replace("-", "\\-"); };
    if (option.name[0] != '-')
        return QStringLiteral(".I ") + option.name;
    if (option.alias)
        return QStringLiteral(".BR ") + escaped(option.alias) + QStringLiteral(" \", \" ") +
               escaped(option.name);
    if (option.value)
        return QStringLiteral(".BI ") + escaped(option.name) + QStringLiteral(" \" ") +
               option.value + u'"';
    return QStringLiteral(".B ") + escaped(option.name);
}

// The line after each ".TP" of the man page's OPTIONS section.
QStringList manPageOptionLines() {
    QFile page(QT_TESTCASE_SOURCEDIR "/../cli/tagmill-cli.1");
    if (!page.open(QIODevice::ReadOnly))
        return {};
    QStringList found;
    bool inOptions = false;
    QString previous;
    for (const QString& line : QString::fromUtf8(page.readAll()).split(u'\n')) {
        if (line.startsWith(QLatin1String(".SH")))
            inOptions = line == QLatin1String(".SH OPTIONS");
        else if (inOptions && previous == QLatin1String(".TP"))
            found.append(line);
        previous = line;
    }
    return found;
}

TEST(Options, TheManPageListsEveryDeclaredOptionInOrder) {
    QStringList declared;
    for (const OptionDeclaration& option : optionDeclarations())
        declared.append(manPageLine(option));
    EXPECT_EQ(manPageOptionLines(), declared);
}

TEST(Options, EveryNameAndAliasFindsItsDeclaration) {
    for (const OptionDeclaration& option : optionDeclarations()) {
        if (option.name[0] != '-')
            continue;
        EXPECT_EQ(findOption(QString(option.name)), &option) << option.name;
        if (option.alias) {
            EXPECT_EQ(findOption(QString(option.alias)), &option) << option.alias;
        }
    }
    EXPECT_EQ(findOption(u"--nothing"), nullptr);
}

} // namespace

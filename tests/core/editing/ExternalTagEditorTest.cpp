// The external tag editor's command: the path quoted in the parameter text
// and passed as exactly one argument, started in the program folder.
#include "core/editing/ExternalTagEditor.h"
#include "tests/support/TestSupport.h"

#include <QProcess>

#include <gtest/gtest.h>

using namespace vireo::editing;

namespace {

// One file path for the command builder; PrintTo shows it when a case fails.
struct CommandCase {
    const char *path;
};
static void PrintTo(const CommandCase &c, std::ostream *os)
{
    *os << c.path;
}

class ExternalEditorCommandTest : public ::testing::TestWithParam<CommandCase> {};

TEST_P(ExternalEditorCommandTest, ThePathIsOneArgument)
{
    const QString path = QString::fromUtf8(GetParam().path);
    const ExternalEditorCommand c = buildExternalEditorCommand(QStringLiteral("/usr/bin/kid3"), path,
                                                               QStringLiteral("/opt/vireo/"));
    EXPECT_EQ(c.program, u"/usr/bin/kid3");
    // The path goes into the parameter text whole, wrapped in double quotes, whatever quotes,
    // spaces or shell characters it holds.
    EXPECT_EQ(c.parameters, u'"' + path + u'"');
    // The argument list holds the path as a single unsplit element, and the working folder loses
    // its trailing slash.
    EXPECT_EQ(c.arguments, QStringList{path});
    EXPECT_EQ(c.workingFolder, u"/opt/vireo");
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Paths, ExternalEditorCommandTest,
                         ::testing::Values(CommandCase{"/music/a.mp3"}, CommandCase{"/music/with space/曲 名.mp3"},
                                           CommandCase{"/music/quote\"d $HOME `x`.mp3"},
                                           CommandCase{"/music/back\\slash'.mp3"}),
                         vireo::test::CaseName());
// clang-format on

TEST(ExternalEditor, UsedOnlyWhenOnAndNamed)
{
    EXPECT_TRUE(useExternalTagEditor(true, QStringLiteral("/usr/bin/kid3")));
    EXPECT_FALSE(useExternalTagEditor(false, QStringLiteral("/usr/bin/kid3")));
    EXPECT_FALSE(useExternalTagEditor(true, QString()));
    // A program name of only spaces counts as none, so the external editor is not used.
    EXPECT_FALSE(useExternalTagEditor(true, QStringLiteral("  ")));
}

} // namespace

#pragma once
// The program Windows associates with a file extension.
#include <string>

#include "base/associations.h"

namespace qm {

// Which text an association query returns: the values of ASSOCSTR, passed
// to the system as their plain integers.
enum class AssocStr : int {
    Command = 1,
    Executable,
    FriendlyDocName,
    FriendlyAppName,
    NoOpen,
    ShellNewValue,
    DdeCommand,
    DdeIfExec,
    DdeApplication,
    DdeTopic,
    InfoTip,
    QuickTip,
    TileInfo,
    ContentType,
    DefaultIcon,
    ShellExtension,
    DropTarget,
    DelegateExecute,
    SupportedUriProtocols,
    Max,
};

// The full path of the program associated with the default verb of `ext`
// (".txt", with its dot; may be empty), or the empty text when there is no
// association. The results of the query are not judged: no association,
// an empty extension and a failed query all give the empty text.
std::string find_executable(const std::string& ext);

// Associations as Windows records them.
class ShellAssociations final : public Associations {
public:
    std::string find_executable(const std::string& extension) override;
    std::optional<RegisteredCommand> default_browser_command(const std::string& scheme) override;
};

}  // namespace qm

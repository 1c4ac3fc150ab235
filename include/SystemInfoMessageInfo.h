#pragma once
// The severity of a system information entry, as the host's message model
// names it. Values outside Info..Error are accepted and show no icon, so the
// enumeration has a fixed underlying type that holds any int.

namespace Data {
namespace MessageInfo {

struct SystemInfoMessageInfo {
    enum SeverityLevel : int {
        Info = 0,
        Warning = 1,
        Error = 2,
    };
};

} // namespace MessageInfo
} // namespace Data

using SeverityLevel = Data::MessageInfo::SystemInfoMessageInfo::SeverityLevel;

#include "app/json_files.h"

#include "data/endpoints.h"
#include "data/settings.h"
#include "data/tickets.h"

namespace app {

bool is_json_file(platform::Directory directory, std::string_view name) {
    if (directory == platform::Directory::documents)
        return name == data::settings_file || name == data::tickets_file;
    static std::string const suffix = data::feed_file("");
    return directory == platform::Directory::caches && name.size() > suffix.size() && name.ends_with(suffix);
}

} // namespace app

#include "toolkit/command_ids_win.h"

#include <set>

#include "base/error.h"

namespace qm {

namespace {
// Above the dialog ids (IDOK, IDCANCEL, ...), below the system commands.
constexpr UINT kFirstId = 100;
constexpr UINT kLastId = 0xEFFF;

struct IdPool {
    UINT next = kFirstId;  // every id from here on is free
    std::set<UINT> returned;
};

IdPool& pool() {
    static IdPool ids;
    return ids;
}
}  // namespace

UINT acquire_command_id() {
    IdPool& ids = pool();
    if (!ids.returned.empty()) {
        UINT id = *ids.returned.begin();
        ids.returned.erase(ids.returned.begin());
        return id;
    }
    if (ids.next > kLastId) throw Error("コントロールとメニューの ID がすべて使われています。");
    return ids.next++;
}

void release_command_id(UINT id) {
    IdPool& ids = pool();
    if (id < kFirstId || id >= ids.next) return;
    if (id + 1 == ids.next) {
        // The top of the range shrinks back over ids already returned.
        --ids.next;
        while (ids.next > kFirstId && ids.returned.erase(ids.next - 1)) --ids.next;
        return;
    }
    ids.returned.insert(id);
}

}  // namespace qm

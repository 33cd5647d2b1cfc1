#pragma once

#include <memory>
#include <vector>

#include "db/catalog/STagCloudListDBItem.h"

namespace Quivane {

class QVDB;

// The tag cloud tree in the table "TagCloudList", rewritten as a whole: each item a row
// naming its parent row ("ParentId", NULL at the top), parents before their children.
void WriteTagCloudList(QVDB& database, const std::vector<std::shared_ptr<STagCloudListDBItem>>& items);
// True when at least one top-level item results; a row whose parent is missing reads as
// top level.
bool ReadTagCloudList(QVDB& database, std::vector<std::shared_ptr<STagCloudListDBItem>>& items);

}  // namespace Quivane

#pragma once
// The graph attributes an object keeps for the graphs made of it (line and
// fill styles, scales): the graph model's attribute set. The object model
// owns them through the header and deletes them with the object. They are
// stored as a record of their own (types 47 and 78) in the attribute chain
// of the object's record, so they write and read like other objects.

#include "graph/model/gr_attributes.h"

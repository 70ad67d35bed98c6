#pragma once
// The ledger lists' search statements use the shared condition builder.
#include "data/conditions.h"

namespace ledgers {

using data::containsPattern;
using ParamSet = data::SqlParams;
using Conditions = data::Conditions;

} // namespace ledgers

#pragma once

#include <QStringList>

#include <memory>

namespace engine {

// The 41 secondary-unit designators, in the fixed order the delivery-point rules rely on.
// Built by setupfiles, released by EndApplication.
extern std::unique_ptr<QStringList> designators;

void buildDesignators();
void releaseDesignators();

} // namespace engine

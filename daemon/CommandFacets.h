// One extension interface of a command object: through its query object, or by a
// checked run-time cast when it has none. Null when the object lacks the interface.
#pragma once

#include "DeviceManager/IHostCommand.h"

template <class I>
I* commandFacet(IHostCommand* command)
{
    if (command == nullptr)
        return nullptr;
    I* facet = nullptr;
    if (IHostCommandQuery* query = command->getQuery())
        query->query(&facet);
    else
        facet = dynamic_cast<I*>(command);
    return facet;
}

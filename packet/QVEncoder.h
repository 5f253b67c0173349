// The packet codec in one include: elements and their readers, addresses, payloads,
// packets and the codec tables.
#pragma once

#include "packet/QVAddress.h"
#include "packet/QVCodecTables.h"
#include "packet/QVConvert.h"
#include "packet/QVElement.h"
#include "packet/QVPacket.h"
#include "packet/QVPayloads.h"
#include "packet/qv_serializable.h"

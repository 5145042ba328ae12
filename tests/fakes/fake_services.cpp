#include "tests/fakes/fake_services.h"

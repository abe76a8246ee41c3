// The panel's last figure: twice the kinetic plus the potential energy in
// the gravity field, as if every particle had unit mass.
#pragma once

double total_energy();

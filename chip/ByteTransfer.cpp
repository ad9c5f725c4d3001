// Placeholder until the chip layer lands.

# Placeholder: the error propagation is added to the core here.

x11{ mode = add
  save = (d11) }

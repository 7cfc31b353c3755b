// interim: replaced by the device
